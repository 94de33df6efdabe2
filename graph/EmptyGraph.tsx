// What an empty graph shows: a short explanation and examples that add a line.
import { useLang, useTexts } from '../app/ui/texts';
import { figureTexts } from '../app/ui/tables/figure';
import { mainTexts } from '../app/ui/tables/main';

/** One example of each kind the graph draws: curve, implicit relation, polar, parametric, region, point. */
export const GRAPH_EXAMPLES: readonly string[] = Object.freeze([
  'y = x^2 - 2x',
  'x^2 + y^2 = 9',
  'r = 1 + cos(θ)',
  '(cos(3t), sin(2t))',
  'y < sin(x)',
  'let P = (1, -1)',
]);

/** Where the panel sits: offsets from two sides of the stage and the widest it may be, in px. */
export interface EmptyGraphPlace {
  left?: number;
  right?: number;
  top?: number;
  bottom?: number;
  maxWidth: number;
}

/** Room kept from each axis (its numbers sit beside it) and from the stage's edges. */
const AXIS_GAP = 28;
const EDGE_GAP = 12;
/** The controls along the top of the stage. */
const TOP_BAR = 48;
/** A quadrant narrower or lower than this cannot hold the text and the examples. */
const MIN_WIDTH = 220;
const MIN_HEIGHT = 96;

/**
 * The panel goes in a quadrant between the axes, so it never sits on an axis: a lower one
 * when it has room (the controls are at the top), else the roomiest. `ax` and `ay` are the
 * pixel positions of the y-axis and the x-axis; an axis off the stage leaves the whole side free.
 */
export function emptyGraphPlace(width: number, height: number, ax: number, ay: number): EmptyGraphPlace {
  const x = Number.isFinite(ax) ? Math.min(Math.max(ax, 0), width) : 0;
  const y = Number.isFinite(ay) ? Math.min(Math.max(ay, 0), height) : 0;
  const inside = (v: number, size: number) => v > 0 && v < size;
  const leftW = (inside(x, width) ? x - AXIS_GAP : width) - EDGE_GAP;
  const rightW = (inside(x, width) ? width - x - AXIS_GAP : width) - EDGE_GAP;
  const lowH = (inside(y, height) ? height - y - AXIS_GAP : height) - EDGE_GAP;
  const highH = (inside(y, height) ? y - AXIS_GAP : height) - TOP_BAR;
  const quadrants: (EmptyGraphPlace & { w: number; h: number })[] = [
    { left: EDGE_GAP, bottom: EDGE_GAP, maxWidth: leftW, w: leftW, h: lowH },
    { right: EDGE_GAP, bottom: EDGE_GAP, maxWidth: rightW, w: rightW, h: lowH },
    { left: EDGE_GAP, top: TOP_BAR, maxWidth: leftW, w: leftW, h: highH },
    { right: EDGE_GAP, top: TOP_BAR, maxWidth: rightW, w: rightW, h: highH },
  ];
  const roomy = quadrants.slice(0, 2).filter((q) => q.w >= MIN_WIDTH && q.h >= MIN_HEIGHT);
  const best =
    roomy.length > 0
      ? roomy.reduce((a, b) => (b.w > a.w ? b : a))
      : quadrants.reduce((a, b) => (b.w * b.h > a.w * a.h ? b : a));
  const { w: _w, h: _h, ...place } = best;
  return { ...place, maxWidth: Math.max(0, Math.floor(place.maxWidth)) };
}

interface Props {
  onInsert: (text: string) => void;
  /** Where to sit clear of the axes; the stylesheet's corner when not given. */
  place?: EmptyGraphPlace;
}

export function EmptyGraph({ onInsert, place }: Props) {
  const t = useTexts(mainTexts);
  const f = useTexts(figureTexts);
  const style = place
    ? {
        left: place.left !== undefined ? `${place.left}px` : 'auto',
        right: place.right !== undefined ? `${place.right}px` : 'auto',
        top: place.top !== undefined ? `${place.top}px` : 'auto',
        bottom: place.bottom !== undefined ? `${place.bottom}px` : 'auto',
        maxWidth: `${place.maxWidth}px`,
      }
    : undefined;
  return (
    <div class="graph-empty-panel" style={style}>
      <p class="muted">{t.graphEmpty}</p>
      <ul class="graph-examples" aria-label={f.examples}>
        {GRAPH_EXAMPLES.map((example) => (
          <li key={example}>
            <button type="button" class="example mono" aria-label={t.insert(example)} onClick={() => onInsert(example)}>
              {example}
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}
