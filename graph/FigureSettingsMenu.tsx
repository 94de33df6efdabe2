// "Graph settings": grid, x-axis numbers, point coordinates and a typed window.
import { useCallback, useRef, useState } from 'preact/hooks';
import type { FigureSettings, GridKind } from './figure-settings';
import { useLang, useTexts } from '../app/ui/texts';
import { figureTexts } from '../app/ui/tables/figure';
import { mainTexts } from '../app/ui/tables/main';
import { useDismiss } from './dismiss';
import type { Range } from './viewport';

interface Props {
  figure: FigureSettings;
  onFigure: (figure: FigureSettings) => void;
  /** The world window the view shows now. */
  bounds: Range;
  /** Shows a window: the view fits it with no margin. */
  onWindow: (range: Range) => void;
}

type Field = keyof Range;
const FIELDS: readonly Field[] = ['xmin', 'xmax', 'ymin', 'ymax'];
export type WindowTexts = Record<Field, string>;

/** A bound as the window inputs show it: 4 significant digits, never "-0". */
export function boundText(x: number): string {
  if (!Number.isFinite(x)) return '';
  const r = Number(x.toPrecision(4));
  return r === 0 ? '0' : String(r);
}

const NUMBER = /^[-+]?(\d+\.?\d*|\.\d+)(e[-+]?\d+)?$/i;

function parseBound(text: string): number | null {
  const t = text.trim().replace(/\u2212/g, '-');
  if (!NUMBER.test(t)) return null;
  const n = Number(t);
  return Number.isFinite(n) ? n : null;
}

/** The window typed in the four inputs, or null when it cannot be shown. */
export function typedWindow(texts: WindowTexts): Range | null {
  const [xmin, xmax, ymin, ymax] = FIELDS.map((f) => parseBound(texts[f]));
  if (xmin == null || xmax == null || ymin == null || ymax == null) return null;
  if (!(xmax > xmin) || !(ymax > ymin)) return null;
  return { xmin, xmax, ymin, ymax };
}

function shownBounds(bounds: Range): WindowTexts {
  return {
    xmin: boundText(bounds.xmin),
    xmax: boundText(bounds.xmax),
    ymin: boundText(bounds.ymin),
    ymax: boundText(bounds.ymax),
  };
}

export function FigureSettingsMenu({ figure, onFigure, bounds, onWindow }: Props) {
  const t = useTexts(mainTexts);
  const [open, setOpen] = useState(false);
  // Null until the user types: the inputs follow the view until then.
  const [typed, setTyped] = useState<WindowTexts | null>(null);
  const box = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  const close = useCallback((how: 'escape' | 'outside') => {
    setOpen(false);
    setTyped(null);
    if (how === 'escape') button.current?.focus();
  }, []);
  useDismiss(open, box, close);

  const texts = typed ?? shownBounds(bounds);
  const range = typedWindow(texts);
  const grids: [GridKind, string][] = [
    ['cartesian', t.gridSquares],
    ['polar', t.gridPolar],
    ['none', t.gridNone],
  ];
  const grid = figure.grid ?? 'cartesian';
  const labels = useTexts(figureTexts).windowField;

  return (
    <div class="menu figure-settings" ref={box}>
      <button
        ref={button}
        type="button"
        class="menu-button"
        aria-haspopup="dialog"
        aria-expanded={open}
        onClick={() => {
          setOpen(!open);
          setTyped(null);
        }}
      >
        {t.graphSettings}
      </button>
      {open && (
        <div class="menu-panel settings-dialog" role="dialog" aria-label={t.graphSettings}>
          <div class="setting">
            <span id="figure-grid-label">{t.gridLabel}</span>
            <div class="segmented" role="group" aria-labelledby="figure-grid-label">
              {grids.map(([kind, label]) => (
                <button
                  key={kind}
                  type="button"
                  aria-pressed={grid === kind}
                  onClick={() => onFigure(kind === 'cartesian' ? withoutGrid(figure) : { ...figure, grid: kind })}
                >
                  {label}
                </button>
              ))}
            </div>
          </div>
          <div class="setting">
            <span id="figure-xnumbers-label">{t.xNumbers}</span>
            <div class="segmented" role="group" aria-labelledby="figure-xnumbers-label">
              <button
                type="button"
                aria-pressed={figure.piTicks !== true}
                onClick={() => onFigure({ ...figure, piTicks: false })}
              >
                {t.xDecimal}
              </button>
              <button
                type="button"
                aria-pressed={figure.piTicks === true}
                onClick={() => onFigure({ ...figure, piTicks: true })}
              >
                {t.xPi}
              </button>
            </div>
          </div>
          <label class="setting check">
            <input
              type="checkbox"
              checked={figure.pointLabels !== false}
              onChange={(event) =>
                onFigure({ ...figure, pointLabels: (event.currentTarget as HTMLInputElement).checked })
              }
            />
            <span>{t.pointCoords}</span>
          </label>
          <fieldset class="setting window-fields">
            <legend>{t.rangeLabel}</legend>
            {FIELDS.map((field) => (
              <label key={field}>
                <span>{labels[field]}</span>
                <input
                  class="mono"
                  inputMode="decimal"
                  spellcheck={false}
                  autocomplete="off"
                  value={texts[field]}
                  onInput={(event) => setTyped({ ...texts, [field]: (event.currentTarget as HTMLInputElement).value })}
                  onKeyDown={(event) => {
                    if (event.key === 'Enter' && range) {
                      event.preventDefault();
                      onWindow(range);
                      setTyped(null);
                    }
                  }}
                />
              </label>
            ))}
            <button
              type="button"
              disabled={!range}
              onClick={() => {
                if (!range) return;
                onWindow(range);
                setTyped(null);
              }}
            >
              {t.rangeApply}
            </button>
            <p class="muted note">{t.rangeNote}</p>
          </fieldset>
        </div>
      )}
    </div>
  );
}

function withoutGrid(figure: FigureSettings): FigureSettings {
  const { grid: _grid, ...rest } = figure;
  return rest;
}
