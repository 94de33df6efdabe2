// The adapter's modules as the worker writes them into the interpreter's file system. The
// build reads the same list (adapter/modules.json) for its snapshot, and the digest of these
// texts in this order tells the worker whether a snapshot was made with this adapter.
import modules from './adapter/modules.json';

const texts = import.meta.glob<string>('./adapter/*.py', { query: '?raw', import: 'default', eager: true });

export const ADAPTER_SOURCES: readonly { file: string; text: string }[] = modules.map((file) => {
  const text = texts[`./adapter/${file}`];
  if (text === undefined) throw new Error(`the adapter module ${file} is missing`);
  return { file, text };
});
