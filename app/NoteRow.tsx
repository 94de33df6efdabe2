// The editor of a note line: a text box that grows with its text. Enter acts as
// on any line; Shift+Enter starts a new line of the note.
import { useLayoutEffect, useRef } from 'preact/hooks';
import type { RowAction } from './ui/row-keys';
import type { MainTexts } from './ui/tables/main';

export interface NoteRowProps {
  id: string;
  n: number;
  note: string;
  t: MainTexts;
  focus: boolean;
  onFocused: () => void;
  onNote: (id: string, note: string) => void;
  onAction: (id: string, action: RowAction) => void;
}

export function NoteRow({ id, n, note, t, focus, onFocused, onNote, onAction }: NoteRowProps) {
  const box = useRef<HTMLTextAreaElement>(null);
  useLayoutEffect(() => {
    const el = box.current;
    if (!el) return;
    // Grow with the text: measure from the smallest height.
    el.style.height = 'auto';
    el.style.height = `${el.scrollHeight}px`;
  }, [note]);
  useLayoutEffect(() => {
    if (!focus || !box.current) return;
    box.current.focus();
    const end = box.current.value.length;
    box.current.setSelectionRange(end, end);
    onFocused();
  });
  return (
    <textarea
      ref={box}
      class="note-field"
      rows={1}
      value={note}
      maxLength={4000}
      aria-label={t.noteLabel(n)}
      placeholder={t.notePlaceholder}
      onInput={(event) => onNote(id, (event.currentTarget as HTMLTextAreaElement).value)}
      onKeyDown={(event) => {
        if (event.key === 'Enter' && !event.shiftKey && !event.altKey && !event.ctrlKey && !event.metaKey) {
          event.preventDefault();
          onAction(id, 'enter');
        }
      }}
    />
  );
}
