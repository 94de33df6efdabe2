// The heading of a folder line: fold and unfold, the title, the number of its
// lines, and the eye that hides the folder's lines from the graph.
import { useLayoutEffect, useRef } from 'preact/hooks';
import type { RowAction } from './ui/row-keys';
import { MAX_FOLDER_TITLE, type LineFolder } from './ui/lines';
import type { MainTexts } from './ui/tables/main';

export interface FolderRowProps {
  id: string;
  n: number;
  folder: LineFolder;
  /** How many lines belong to the folder. */
  count: number;
  t: MainTexts;
  focus: boolean;
  onFocused: () => void;
  onFolder: (id: string, folder: LineFolder) => void;
  /** Enter in the title acts as Enter in any line. */
  onAction: (id: string, action: RowAction) => void;
}

/** The folder with `flag` set to true or removed. */
function toggled(folder: LineFolder, flag: 'collapsed' | 'hidden'): LineFolder {
  const { [flag]: on, ...rest } = folder;
  return on ? rest : { ...rest, [flag]: true };
}

export function FolderRow({ id, n, folder, count, t, focus, onFocused, onFolder, onAction }: FolderRowProps) {
  const title = useRef<HTMLInputElement>(null);
  useLayoutEffect(() => {
    if (!focus || !title.current) return;
    title.current.focus();
    onFocused();
  });
  const name = folder.title.trim() === '' ? t.folderUntitled : folder.title;
  const open = !folder.collapsed;
  const shown = !folder.hidden;
  return (
    <div class="folder-head">
      <button
        type="button"
        class="icon-button folder-fold"
        aria-label={open ? t.folderClose(name) : t.folderOpen(name)}
        title={open ? t.folderClose(name) : t.folderOpen(name)}
        aria-expanded={open}
        onClick={() => onFolder(id, toggled(folder, 'collapsed'))}
      >
        <span aria-hidden="true">{open ? '▾' : '▸'}</span>
      </button>
      <input
        ref={title}
        class="folder-title"
        type="text"
        value={folder.title}
        maxLength={MAX_FOLDER_TITLE}
        placeholder={t.folderUntitled}
        aria-label={t.folderLabel(n)}
        autocomplete="off"
        onInput={(event) =>
          onFolder(id, { ...folder, title: (event.currentTarget as HTMLInputElement).value.slice(0, MAX_FOLDER_TITLE) })
        }
        onKeyDown={(event) => {
          if (event.key === 'Enter' && !event.shiftKey && !event.altKey && !event.ctrlKey && !event.metaKey) {
            event.preventDefault();
            onAction(id, 'enter');
          }
        }}
      />
      <span class="folder-count muted">{t.folderCount(count)}</span>
      <button
        type="button"
        class="icon-button folder-eye"
        aria-label={shown ? t.folderHide(name) : t.folderShow(name)}
        title={shown ? t.folderHide(name) : t.folderShow(name)}
        aria-pressed={shown}
        onClick={() => onFolder(id, toggled(folder, 'hidden'))}
      >
        <span aria-hidden="true">{shown ? '◉' : '○'}</span>
      </button>
    </div>
  );
}
