// The board's context menu: quick label actions on the selection (or everything), then
// duplicate, copy, paste, delete and the properties tab. Arrow keys move through the enabled
// items and wrap; Escape closes.
import { useEffect, useRef } from 'preact/hooks';
import { geometryTexts } from '../app/ui/tables/geometry';
import { useTexts } from '../app/ui/texts';
import type { GeoController } from './controller';

export function ContextMenu({
  ctl,
  x,
  y,
  close,
  showProperties,
}: {
  ctl: GeoController;
  x: number;
  y: number;
  close: () => void;
  showProperties: () => void;
}) {
  const t = useTexts(geometryTexts);
  const ref = useRef<HTMLDivElement>(null);
  const hasSelection = ctl.selection.some((id) => ctl.object(id));
  const m = t.menu;
  const items: ({ label: string; key?: string; disabled?: boolean; run: () => void } | null)[] = [
    { label: m.sideLengths, run: () => ctl.quick('sideLengths') },
    { label: m.angles, run: () => ctl.quick('angles') },
    { label: m.hideLabels, run: () => ctl.quick('hideLabels') },
    { label: m.resetLabels, run: () => ctl.quick('resetLabels') },
    null,
    { label: m.duplicate, key: '⌘D', disabled: !hasSelection, run: () => ctl.duplicate() },
    { label: m.copy, key: '⌘C', disabled: !hasSelection, run: () => ctl.copy() },
    { label: m.paste, key: '⌘V', disabled: !ctl.canPaste, run: () => ctl.paste() },
    { label: m.delete, key: '⌫', disabled: !hasSelection, run: () => ctl.deleteSelection() },
    null,
    { label: m.properties, run: showProperties },
  ];
  useEffect(() => {
    ref.current?.querySelector<HTMLButtonElement>('button:not(:disabled)')?.focus();
    const el = ref.current;
    if (!el) return;
    // Kept 8 pixels inside the window.
    const r = el.getBoundingClientRect();
    if (r.right > window.innerWidth - 8) el.style.left = `${Math.max(8, window.innerWidth - 8 - r.width)}px`;
    if (r.bottom > window.innerHeight - 8) el.style.top = `${Math.max(8, window.innerHeight - 8 - r.height)}px`;
  }, []);
  const onKey = (e: KeyboardEvent) => {
    const buttons = [...(ref.current?.querySelectorAll<HTMLButtonElement>('button:not(:disabled)') ?? [])];
    const at = buttons.indexOf(document.activeElement as HTMLButtonElement);
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      e.stopPropagation();
      const next = (at + (e.key === 'ArrowDown' ? 1 : -1) + buttons.length) % buttons.length;
      buttons[next]?.focus();
    } else if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      close();
    }
  };
  return (
    <div
      ref={ref}
      class="geo-menu geo-context"
      role="menu"
      style={{ position: 'fixed', left: `${x}px`, top: `${y}px` }}
      onKeyDown={onKey}
    >
      {items.map((item, i) =>
        item ? (
          <button
            type="button"
            role="menuitem"
            key={item.label}
            disabled={item.disabled}
            onClick={() => {
              close();
              item.run();
            }}
          >
            <span>{item.label}</span>
            {item.key && <kbd>{item.key}</kbd>}
          </button>
        ) : (
          <hr key={`rule${i}`} role="separator" />
        ),
      )}
    </div>
  );
}
