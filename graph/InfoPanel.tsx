// The information panel under the graph: the selected line with its points of
// interest (or a hint for fields and other curves), the legend of a coloured
// complex function, and the slider chosen for animation.
import type { ComponentChildren } from 'preact';
import { useState } from 'preact/hooks';
import { mainTexts, type MainTexts } from '../app/ui/tables/main';
import { useTexts } from '../app/ui/texts';
import type { AnimationState } from './animation';
import './animation.css';
import type { PointOfInterest } from './scene-client';
import { coordText, samePoi, type GraphableLike } from './view-logic';

export interface InfoSlider {
  name: string;
}

interface Props {
  /** The selected Graphable (not a point), if any. */
  line: GraphableLike | null;
  swatch: string | undefined;
  explicit: boolean;
  points: readonly PointOfInterest[];
  pinned: PointOfInterest | null;
  onPin: (point: PointOfInterest | null) => void;
  onMark: (x: number, y: number) => void;
  lineNumber: (id: string) => number;
  /** The complex function that colours the plane, if any. */
  complex: GraphableLike | null;
  sliders: readonly InfoSlider[];
  animated: string | null;
  onAnimated: (name: string) => void;
  /** GIF and video of the chosen slider; without it the section only names the slider. */
  animation?: AnimationState;
  /**
   * Whether the points are folded away. The graph keeps it, so it survives a change of the
   * selected line; without it the panel keeps its own.
   */
  folded?: boolean;
  onFolded?: (folded: boolean) => void;
  /** "Explain this graph" for an explicit curve: whether it is open, and the facts shown then. */
  explain?: { open: boolean; onOpen: (open: boolean) => void; facts: ComponentChildren };
}

export function pointText(p: { x: number; y: number }): string {
  return `(${coordText(p.x)}, ${coordText(p.y)})`;
}

/** "Minimum (1, −1)", "Intersection with line 2 (1, 1)": the kind, the other line, the place. */
export function poiText(t: MainTexts, p: PointOfInterest, lineNumber: (id: string) => number): string {
  let text = t.poiKind[p.kind];
  if (p.kind === 'intersection' && p.ids[1]) text += ` ${t.poiWith(lineNumber(p.ids[1]))}`;
  return `${text} ${pointText(p)}`;
}

function labelOf(g: GraphableLike): string {
  return typeof g.label === 'string' ? g.label : '';
}

export function InfoPanel({
  line,
  swatch,
  explicit,
  points,
  pinned,
  onPin,
  onMark,
  lineNumber,
  complex,
  sliders,
  animated,
  onAnimated,
  animation,
  explain,
  ...fold
}: Props) {
  const t = useTexts(mainTexts);
  const chosen = sliders.find((s) => s.name === animated) ?? sliders[0];
  const [ownFolded, setOwnFolded] = useState(false);
  const folded = fold.folded ?? ownFolded;
  const setFolded = fold.onFolded ?? setOwnFolded;
  const explaining = explicit && explain?.open === true;
  const listed = line !== null && line.kind !== 'field' && explicit && points.length > 0 && !explaining;
  return (
    <section class="graph-info" aria-label={line ? labelOf(line) || t.graph : t.graph}>
      {line && (
        <div class="graph-info-line">
          <p class="graph-info-title">
            <span class="graph-swatch" style={swatch ? { background: swatch } : undefined} aria-hidden="true" />
            <span class="graph-info-label">{labelOf(line)}</span>
            {listed && (
              <button
                type="button"
                class="graph-info-fold"
                aria-expanded={!folded}
                aria-controls="graph-poi-list"
                aria-label={folded ? t.showPoints(points.length) : t.hidePoints}
                title={folded ? t.showPoints(points.length) : t.hidePoints}
                onClick={() => setFolded(!folded)}
              >
                <span aria-hidden="true">{folded ? '▸' : '▾'}</span>
              </button>
            )}
          </p>
          {explicit && line.kind !== 'field' && explain && (
            <button
              type="button"
              class="graph-info-explain"
              aria-expanded={explaining}
              aria-controls="graph-facts"
              onClick={() => explain.onOpen(!explaining)}
            >
              {explaining ? t.ex.hideExplain : t.ex.explain}
            </button>
          )}
          {explaining ? (
            explain?.facts
          ) : line.kind === 'field' ? (
            <p class="graph-info-note muted">{t.fieldHint}</p>
          ) : !explicit ? (
            <p class="graph-info-note muted">{t.poiOnlyExplicit}</p>
          ) : points.length === 0 ? (
            <p class="graph-info-note muted">{t.poiNone}</p>
          ) : folded ? null : (
            <ul class="graph-poi-list" id="graph-poi-list">
              {points.map((p) => {
                const on = samePoi(p, pinned);
                const at = pointText(p);
                return (
                  <li key={`${p.kind}:${p.x}:${p.y}:${p.ids.join(',')}`} class="graph-poi">
                    <button
                      type="button"
                      class="graph-poi-pin"
                      aria-pressed={on}
                      aria-label={t.pinPoint(at)}
                      onClick={() => onPin(on ? null : p)}
                    >
                      {poiText(t, p, lineNumber)}
                    </button>
                    <button
                      type="button"
                      class="graph-poi-mark"
                      aria-label={t.markPoint(at)}
                      title={t.markPoint(at)}
                      onClick={() => onMark(p.x, p.y)}
                    >
                      +
                    </button>
                  </li>
                );
              })}
            </ul>
          )}
        </div>
      )}
      {complex && <p class="graph-info-note muted">{t.domainLegend(labelOf(complex))}</p>}
      {sliders.length > 0 && chosen && (
        <div class="graph-info-animation">
          <p class="graph-info-title">{t.animation}</p>
          {sliders.length > 1 ? (
            <label class="graph-info-slider">
              <span>{t.animateWhich}</span>
              <select value={chosen.name} onChange={(e) => onAnimated((e.currentTarget as HTMLSelectElement).value)}>
                {sliders.map((s) => (
                  <option key={s.name} value={s.name}>
                    {s.name}
                  </option>
                ))}
              </select>
            </label>
          ) : (
            <p class="graph-info-slider">{chosen.name}</p>
          )}
          {animation && <AnimationButtons t={t} animation={animation} slider={chosen.name} />}
        </div>
      )}
    </section>
  );
}

function AnimationButtons({ t, animation, slider }: { t: MainTexts; animation: AnimationState; slider: string }) {
  const { progress, videoFailed, canVideo, gifLabel, run } = animation;
  const status = progress
    ? progress.kind === 'video'
      ? t.recording(progress.pct)
      : t.making(progress.pct)
    : videoFailed
      ? t.noVideo
      : '';
  return (
    <>
      <div class="graph-info-animate">
        <button type="button" disabled={progress !== null} onClick={() => run('gif', slider)}>
          {gifLabel}
        </button>
        {canVideo && (
          <button type="button" disabled={progress !== null} onClick={() => run('video', slider)}>
            {t.video}
          </button>
        )}
      </div>
      {/* Without a status the note holds no text node at all: an empty one is written again on
          every drawing, which a playing slider makes every frame. */}
      <p class="graph-info-note muted" role="status" aria-live="polite">
        {status || null}
      </p>
    </>
  );
}
