// The interface language as a context: the shell provides it once, and a component reads
// its texts with useTexts(table) instead of being handed both the language and a table.
import { createContext } from 'preact';
import { useContext } from 'preact/hooks';
import { messages, type Lang, type MessageTable } from './messages';

export const LangContext = createContext<Lang>('en');

export function useLang(): Lang {
  return useContext(LangContext);
}

export function useTexts<T>(table: MessageTable<T>): T {
  return messages(table, useContext(LangContext));
}
