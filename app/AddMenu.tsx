// The lines tab's "Add" menu: a table, a note, a folder, and (when the graph
// offers pictures) an image under the graph.
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { MainTexts } from './ui/tables/main';

export interface AddMenuProps {
  t: MainTexts;
  onAddTable: () => void;
  onAddNote: () => void;
  onAddFolder: () => void;
  /** Shown only when given: picks an image to place under the graph. */
  onAddImage?: () => void;
}

interface Item {
  key: string;
  label: string;
  note?: string;
  run: () => void;
}

export function AddMenu({ t, onAddTable, onAddNote, onAddFolder, onAddImage }: AddMenuProps) {
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  const items: Item[] = [
    { key: 'table', label: t.newTable, note: t.newTableLabel, run: onAddTable },
    { key: 'note', label: t.newNote, run: onAddNote },
    { key: 'folder', label: t.newFolder, run: onAddFolder },
    ...(onAddImage ? [{ key: 'image', label: t.newPicture, note: t.newPictureLabel, run: onAddImage }] : []),
  ];

  useLayoutEffect(() => {
    if (open) box.current?.querySelector<HTMLElement>('[role="menuitem"]')?.focus();
  }, [open]);
  useEffect(() => {
    if (!open) return;
    const onDown = (event: PointerEvent) => {
      if (box.current && !box.current.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener('pointerdown', onDown, true);
    return () => document.removeEventListener('pointerdown', onDown, true);
  }, [open]);

  const close = () => {
    setOpen(false);
    button.current?.focus();
  };
  const onMenuKey = (event: KeyboardEvent) => {
    const entries = [...(box.current?.querySelectorAll<HTMLElement>('[role="menuitem"]') ?? [])];
    const at = entries.indexOf(document.activeElement as HTMLElement);
    let to: number | null = null;
    if (event.key === 'ArrowDown') to = (at + 1) % entries.length;
    else if (event.key === 'ArrowUp') to = (at - 1 + entries.length) % entries.length;
    else if (event.key === 'Home') to = 0;
    else if (event.key === 'End') to = entries.length - 1;
    else if (event.key === 'Escape' || event.key === 'Tab') {
      if (event.key === 'Escape') event.preventDefault();
      close();
      return;
    }
    if (to === null) return;
    event.preventDefault();
    entries[to]?.focus();
  };

  return (
    <div class="add-menu" ref={box}>
      <button
        ref={button}
        type="button"
        class="bar-button"
        aria-label={t.addMoreLabel}
        title={t.addMoreLabel}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
      >
        {t.addMore}
      </button>
      {open && (
        <div class="add-menu-list" role="menu" aria-label={t.addMoreLabel} onKeyDown={onMenuKey}>
          {items.map((item) => (
            <button
              type="button"
              role="menuitem"
              key={item.key}
              class="add-menu-item"
              tabIndex={-1}
              onClick={() => {
                setOpen(false);
                item.run();
              }}
            >
              <span class="add-menu-label">{item.label}</span>
              {item.note && <span class="add-menu-note muted">{item.note}</span>}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
