// Closing of drop-down menus and small dialogs: Escape, or a pointer pressed
// anywhere outside them.
import type { RefObject } from 'preact';
import { useEffect } from 'preact/hooks';

export function useDismiss(
  open: boolean,
  box: RefObject<HTMLElement | null>,
  close: (how: 'escape' | 'outside') => void,
): void {
  useEffect(() => {
    if (!open) return;
    const onPointer = (event: PointerEvent) => {
      const el = box.current;
      if (el && event.target instanceof Node && el.contains(event.target)) return;
      close('outside');
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      event.stopPropagation();
      close('escape');
    };
    // Capture, so that a canvas that takes the pointer still closes the menu.
    document.addEventListener('pointerdown', onPointer, true);
    document.addEventListener('keydown', onKey, true);
    return () => {
      document.removeEventListener('pointerdown', onPointer, true);
      document.removeEventListener('keydown', onKey, true);
    };
  }, [open, box, close]);
}
