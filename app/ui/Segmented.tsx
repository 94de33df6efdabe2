// Segmented controls and tab bars share one sliding indicator under the pressed or selected
// button. It is measured again when the control changes size, when the fonts finish loading
// (text widths change) and when the choice changes; it animates only once it has been placed,
// so it never slides in from the corner on first drawing.
import type { ComponentChildren, RefObject } from 'preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';

export interface IndicatorBox {
  left: number;
  width: number;
}

/** Where the indicator goes under `button`, relative to its control; nothing without a button. */
export function indicatorBox(
  button: { offsetLeft: number; offsetWidth: number } | null | undefined,
): IndicatorBox | null {
  if (!button || button.offsetWidth <= 0) return null;
  return { left: button.offsetLeft, width: button.offsetWidth };
}

/**
 * Follows the button marked by `selector` inside `container` (the pressed or selected one).
 * `key` is anything that changes when the choice changes.
 */
export function useIndicator(container: RefObject<HTMLElement | null>, selector: string, key: unknown) {
  const [box, setBox] = useState<IndicatorBox | null>(null);
  const [placed, setPlaced] = useState(false);
  const measureRef = useRef<() => void>(() => {});
  measureRef.current = () => {
    const next = indicatorBox(container.current?.querySelector<HTMLElement>(selector));
    setBox((old) => (old && next && old.left === next.left && old.width === next.width ? old : next));
  };

  useLayoutEffect(() => measureRef.current(), [key]);

  useLayoutEffect(() => {
    const el = container.current;
    if (!el) return undefined;
    const measure = () => measureRef.current();
    const observer = typeof ResizeObserver === 'function' ? new ResizeObserver(measure) : null;
    observer?.observe(el);
    for (const child of Array.from(el.children)) observer?.observe(child);
    let live = true;
    void document.fonts?.ready.then(() => live && measure());
    window.addEventListener('resize', measure);
    return () => {
      live = false;
      observer?.disconnect();
      window.removeEventListener('resize', measure);
    };
  }, []);

  // One frame after the first placement, so that placement itself is not animated.
  useLayoutEffect(() => {
    if (!box || placed) return undefined;
    const frame = requestAnimationFrame(() => setPlaced(true));
    return () => cancelAnimationFrame(frame);
  }, [box, placed]);

  return { box, placed };
}

export function Indicator({ box, placed }: { box: IndicatorBox | null; placed: boolean }) {
  return (
    <span
      class={placed ? 'seg-indicator placed' : 'seg-indicator'}
      aria-hidden="true"
      style={box ? { transform: `translateX(${box.left}px)`, width: `${box.width}px` } : { opacity: 0 }}
    />
  );
}

export interface SegmentedProps<T extends string | boolean> {
  /** The control's accessible name. */
  label: string;
  value: T;
  options: readonly (readonly [T, ComponentChildren])[];
  onChange: (value: T) => void;
  class?: string;
  /** Extra attributes for each button (names, titles), by value. */
  buttonProps?: (value: T) => Record<string, unknown>;
}

/** A row of buttons of which exactly one is pressed. */
export function Segmented<T extends string | boolean>(props: SegmentedProps<T>) {
  const box = useRef<HTMLDivElement>(null);
  const indicator = useIndicator(box, 'button[aria-pressed="true"]', props.value);
  return (
    <div ref={box} class={props.class ? `segmented ${props.class}` : 'segmented'} role="group" aria-label={props.label}>
      <Indicator {...indicator} />
      {props.options.map(([value, content]) => (
        <button
          type="button"
          key={String(value)}
          aria-pressed={props.value === value}
          onClick={() => props.onChange(value)}
          {...(props.buttonProps?.(value) ?? {})}
        >
          {content}
        </button>
      ))}
    </div>
  );
}
