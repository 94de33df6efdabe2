// A line's swatch and the style popover it opens: show or hide, palette and
// custom colours, dash, thickness and fill. Every change hands the whole new
// look to the owner, which stores it in the line list (so undo covers it).
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import {
  DEFAULT_FILL,
  DEFAULT_WIDTH,
  isHexColour,
  loadRecent,
  paletteColour,
  paletteSlot,
  PALETTE_SIZE,
  saveRecent,
  tidyLook,
  withRecent,
} from './colours';
import type { Dash, LineLook } from './ui/lines';
import { Segmented } from './ui/Segmented';
import type { StyleTexts } from './ui/tables/style';

/** What a line's swatch shows. */
export interface SwatchInfo {
  /** `series` for curves, regions and other drawings; `point` for a point. */
  kind: 'series' | 'point';
  /** The colour shown; a point without a colour of its own has none. */
  colour: string | undefined;
  /** The line is hidden, itself or by its folder. */
  crossed: boolean;
  /** The automatic slot the line holds (series lines only). */
  autoSlot: number | undefined;
  /** The line draws an inequality or a polygon, which has a fill. */
  fillable: boolean;
}

export interface SwatchProps {
  id: string;
  n: number;
  look: LineLook | undefined;
  info: SwatchInfo;
  t: StyleTexts;
  onLook: (id: string, look: LineLook | undefined) => void;
}

const DASHES: readonly Dash[] = ['solid', 'dashed', 'dotted'];

function StylePopover({ id, n, look, info, t, onLook, onClose }: SwatchProps & { onClose: () => void }) {
  const box = useRef<HTMLDivElement>(null);
  const [recent, setRecent] = useState<string[]>(loadRecent);
  const custom = look?.color && isHexColour(look.color) ? look.color : undefined;
  const [hex, setHex] = useState(custom ?? '');

  useLayoutEffect(() => {
    box.current?.querySelector<HTMLElement>('input, button')?.focus();
  }, []);
  useEffect(() => {
    const onDown = (event: PointerEvent) => {
      const el = box.current;
      const target = event.target as Node | null;
      // The swatch button toggles the popover itself.
      if (el && target && !el.contains(target) && !(target as Element).closest?.(`[data-swatch-for="${id}"]`))
        onClose();
    };
    document.addEventListener('pointerdown', onDown, true);
    return () => document.removeEventListener('pointerdown', onDown, true);
  }, [onClose, id]);

  const change = (next: LineLook) => onLook(id, tidyLook(next));
  const useCustom = (colour: string) => {
    const c = colour.toLowerCase();
    const { exact: _e, ...rest } = look ?? {};
    change({ ...rest, color: c, ...(look?.exact && custom ? { exact: true as const } : {}) });
    const next = withRecent(recent, c);
    setRecent(next);
    saveRecent(next);
    setHex(c);
  };

  const slot = paletteSlot(look?.color);
  const pressedChip =
    slot !== undefined
      ? slot % PALETTE_SIZE
      : custom
        ? undefined
        : info.autoSlot !== undefined
          ? info.autoSlot % PALETTE_SIZE
          : undefined;
  const width = look?.width ?? DEFAULT_WIDTH;
  // While a range is dragged its label follows; the look is stored once it is let go, as one undo step.
  const [draftWidth, setDraftWidth] = useState<number | null>(null);
  const [draftFill, setDraftFill] = useState<number | null>(null);
  const fillPct = Math.round((look?.fill ?? DEFAULT_FILL) * 100);

  return (
    <div
      ref={box}
      class="style-popover"
      role="dialog"
      aria-label={t.popover(n)}
      onKeyDown={(event) => {
        if (event.key === 'Escape') {
          event.preventDefault();
          event.stopPropagation();
          onClose();
        }
      }}
    >
      <label class="style-check">
        <input
          type="checkbox"
          checked={!look?.hidden}
          onChange={(event) => {
            const shown = (event.currentTarget as HTMLInputElement).checked;
            const { hidden: _h, ...rest } = look ?? {};
            change(shown ? rest : { ...rest, hidden: true });
          }}
        />
        <span>{t.show}</span>
      </label>
      <div class="style-chips" role="group" aria-label={t.colours}>
        {Array.from({ length: PALETTE_SIZE }, (_, i) => (
          <button
            type="button"
            key={i}
            class="style-chip"
            style={{ background: paletteColour(i) }}
            aria-label={t.colour(i + 1)}
            title={t.colour(i + 1)}
            aria-pressed={pressedChip === i}
            onClick={() => {
              const { color: _c, exact: _x, ...rest } = look ?? {};
              const automatic = info.autoSlot !== undefined && i === info.autoSlot % PALETTE_SIZE;
              change(automatic ? rest : { ...rest, color: `c${i + 1}` });
            }}
          />
        ))}
      </div>
      <fieldset class="style-custom">
        <legend>{t.anyColour}</legend>
        <input
          type="color"
          aria-label={t.pickColour}
          value={custom ?? '#2d70b3'}
          onChange={(event) => useCustom((event.currentTarget as HTMLInputElement).value)}
        />
        <input
          type="text"
          class="mono"
          aria-label={t.hexCode}
          maxLength={7}
          placeholder="#2d70b3"
          spellcheck={false}
          autocomplete="off"
          value={hex}
          onInput={(event) => {
            const raw = (event.currentTarget as HTMLInputElement).value.trim();
            const text = raw === '' || raw.startsWith('#') ? raw : `#${raw}`;
            setHex(text);
            if (isHexColour(text) && text.toLowerCase() !== custom) useCustom(text);
          }}
        />
      </fieldset>
      {recent.length > 0 && (
        <div class="style-chips" role="group" aria-label={t.recent}>
          {recent.map((c) => (
            <button
              type="button"
              key={c}
              class="style-chip"
              style={{ background: c }}
              aria-label={c}
              title={c}
              aria-pressed={custom === c}
              onClick={() => useCustom(c)}
            />
          ))}
        </div>
      )}
      {custom && (
        <label class="style-check">
          <input
            type="checkbox"
            checked={look?.exact === true}
            onChange={(event) => {
              const { exact: _x, ...rest } = look ?? {};
              change((event.currentTarget as HTMLInputElement).checked ? { ...rest, exact: true } : rest);
            }}
          />
          <span>{t.keepExact}</span>
        </label>
      )}
      {info.kind !== 'point' && (
        <>
          <Segmented
            label={t.dash}
            value={look?.dash ?? 'solid'}
            options={DASHES.map((d) => [d, t.dashName[d]] as const)}
            onChange={(d) => {
              const { dash: _d, ...rest } = look ?? {};
              change(d === 'solid' ? rest : { ...rest, dash: d });
            }}
          />
          <label class="style-range">
            <span>{t.thickness(draftWidth ?? width)}</span>
            <input
              type="range"
              min={1}
              max={8}
              step={0.5}
              value={draftWidth ?? width}
              aria-label={t.thickness(draftWidth ?? width)}
              onInput={(event) => setDraftWidth(Number((event.currentTarget as HTMLInputElement).value))}
              onChange={(event) => {
                const w = Number((event.currentTarget as HTMLInputElement).value);
                setDraftWidth(null);
                const { width: _w, ...rest } = look ?? {};
                change(w === DEFAULT_WIDTH ? rest : { ...rest, width: w });
              }}
            />
          </label>
        </>
      )}
      {info.fillable && (
        <label class="style-range">
          <span>{t.fill(draftFill ?? fillPct)}</span>
          <input
            type="range"
            min={0}
            max={100}
            step={2}
            value={draftFill ?? fillPct}
            aria-label={t.fill(draftFill ?? fillPct)}
            onInput={(event) => setDraftFill(Number((event.currentTarget as HTMLInputElement).value))}
            onChange={(event) => {
              const p = Number((event.currentTarget as HTMLInputElement).value);
              setDraftFill(null);
              change({ ...look, fill: p / 100 });
            }}
          />
        </label>
      )}
      <button type="button" class="link-button" onClick={() => change(look?.hidden ? { hidden: true } : {})}>
        {t.reset}
      </button>
    </div>
  );
}

/** The swatch button of a row and, while open, its style popover. */
export function SwatchButton(props: SwatchProps) {
  const { id, n, info, t } = props;
  const [open, setOpen] = useState(false);
  const button = useRef<HTMLButtonElement>(null);
  const close = useCallback(() => {
    setOpen(false);
    button.current?.focus();
  }, []);
  const classes = ['line-swatch', info.kind === 'point' ? 'point' : 'series', info.crossed ? 'crossed' : '']
    .filter(Boolean)
    .join(' ');
  return (
    <span class="swatch-box">
      <button
        ref={button}
        type="button"
        class={classes}
        data-swatch-for={id}
        aria-label={t.swatch(n)}
        title={t.swatch(n)}
        aria-expanded={open}
        aria-haspopup="dialog"
        onClick={() => setOpen((o) => !o)}
      >
        <span aria-hidden="true" class="swatch-dot" style={info.colour ? { background: info.colour } : undefined} />
      </button>
      {open && <StylePopover {...props} onClose={close} />}
    </span>
  );
}
