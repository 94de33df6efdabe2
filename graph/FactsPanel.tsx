// The facts of the selected function, listed under "Explain this graph" as a
// student writes them, every value typeset.
import type { ComponentChildren } from 'preact';
import { MathText } from '../app/ui/MathText';
import type { ExplainTexts } from '../app/ui/tables/main';
import { slantText, type ExactValue, type FactInterval, type FactPoint, type Facts, type Side } from './facts-client';
import './facts.css';

function Value({ v }: { v: ExactValue }) {
  return (
    <>
      {v.approx && '≈'}
      <MathText text={v.text} />
    </>
  );
}

function Interval({ iv }: { iv: FactInterval }) {
  return (
    <span class="facts-interval">
      {iv.loClosed ? '[' : '('}
      {iv.lo ? <Value v={iv.lo} /> : '−∞'}
      {', '}
      {iv.hi ? <Value v={iv.hi} /> : '∞'}
      {iv.hiClosed ? ']' : ')'}
    </span>
  );
}

/** Items separated by `sep`. */
function joined(items: ComponentChildren[], sep: string): ComponentChildren[] {
  const out: ComponentChildren[] = [];
  items.forEach((item, i) => {
    if (i > 0) out.push(sep);
    out.push(item);
  });
  return out;
}

function intervals(list: FactInterval[]) {
  return joined(
    list.map((iv, i) => <Interval key={i} iv={iv} />),
    ' ∪ ',
  );
}

function pointText(p: FactPoint): string {
  return `(${p.x.text}, ${p.y.text})`;
}

function points(list: FactPoint[]) {
  return joined(
    list.map((p, i) =>
      // A point with an approximate coordinate is written value by value, so its ≈ shows.
      p.x.approx || p.y.approx ? (
        <span key={i}>
          ({<Value v={p.x} />}, {<Value v={p.y} />})
        </span>
      ) : (
        <MathText key={i} text={pointText(p)} />
      ),
    ),
    ', ',
  );
}

/** "x = a" for each value, joined with commas. */
function equations(name: string, list: ExactValue[]) {
  return joined(
    list.map((v, i) =>
      v.approx ? (
        <span key={i}>
          {name} = <Value v={v} />
        </span>
      ) : (
        <MathText key={i} text={`${name} = ${v.text}`} />
      ),
    ),
    ', ',
  );
}

/** A template with two values put in where its markers are. */
function filled(template: (a: string, b: string) => string, a: ExactValue, b: ExactValue) {
  const parts = template('\u0001', '\u0002').split(/([\u0001\u0002])/);
  return parts.map((part, i) =>
    part === '\u0001' ? <Value key={i} v={a} /> : part === '\u0002' ? <Value key={i} v={b} /> : part,
  );
}

function sideText(ex: ExplainTexts, side: Side): string {
  return side === 'left' ? ex.leftSide : side === 'right' ? ex.rightSide : ex.bothSides;
}

function Row({ label, children, aside }: { label: string; children: ComponentChildren; aside?: string }) {
  return (
    <div class="facts-row">
      <dt>{label}</dt>
      <dd>
        {children}
        {aside && <span class="facts-aside muted"> {aside}</span>}
      </dd>
    </div>
  );
}

function Line({ children }: { children: ComponentChildren }) {
  return (
    <div class="facts-row facts-line">
      <dd>{children}</dd>
    </div>
  );
}

interface Props {
  ex: ExplainTexts;
  facts: Facts | null;
  /** Why there are no facts (the core's message). */
  error?: string | null;
}

export function FactsPanel({ ex, facts, error }: Props) {
  if (!facts) return <p class="graph-info-note muted">{error ?? ''}</p>;
  const f = facts;
  let domain: ComponentChildren;
  if (f.allReals) domain = ex.allReals;
  else if (f.excludedEvery)
    domain = [...filled(ex.excludedEvery, f.excludedEvery.start, f.excludedEvery.step), ' ', ex.everyWhole];
  else if (f.excluded.length > 0)
    domain = joined(
      f.excluded.map((v, i) => <MathText key={i} text={`x != ${v.text}`} />),
      ', ',
    );
  else if (f.domain.length > 0) domain = intervals(f.domain);
  else domain = ex.none;
  return (
    <div class="facts" id="graph-facts">
      <dl class="facts-list">
        <Row label={ex.domain}>{domain}</Row>
        {f.period && (
          <Row label={ex.period} aside={ex.periodAside}>
            <Value v={f.period} />
          </Row>
        )}
        <Row label={ex.intercepts}>
          <span class="facts-part">
            {ex.crossesY}{' '}
            {f.yIntercept ? (
              f.yIntercept.approx ? (
                <span>
                  (0, <Value v={f.yIntercept} />)
                </span>
              ) : (
                <MathText text={`(0, ${f.yIntercept.text})`} />
              )
            ) : (
              ex.none
            )}
          </span>
          <span class="facts-part">
            {f.xIntercepts.length === 0 ? (
              ex.noCrossX
            ) : (
              <>
                {ex.crossesX} {equations('x', f.xIntercepts)}
              </>
            )}
          </span>
        </Row>
        {f.constant ? (
          <Line>{ex.constant}</Line>
        ) : (
          <>
            {f.increasing.length > 0 && <Row label={ex.increasing}>{intervals(f.increasing)}</Row>}
            {f.decreasing.length > 0 && <Row label={ex.decreasing}>{intervals(f.decreasing)}</Row>}
          </>
        )}
        {f.maxima.length > 0 && <Row label={ex.localMax}>{points(f.maxima)}</Row>}
        {f.minima.length > 0 && <Row label={ex.localMin}>{points(f.minima)}</Row>}
        {f.straight ? (
          <Line>{ex.straight}</Line>
        ) : (
          <>
            {f.concaveUp.length > 0 && <Row label={ex.concaveUp}>{intervals(f.concaveUp)}</Row>}
            {f.concaveDown.length > 0 && <Row label={ex.concaveDown}>{intervals(f.concaveDown)}</Row>}
            {f.inflections.length > 0 && <Row label={ex.inflection}>{points(f.inflections)}</Row>}
          </>
        )}
        {f.vertical.length > 0 && <Row label={ex.vertical}>{equations('x', f.vertical)}</Row>}
        {f.horizontal.map((h, i) => (
          <Row key={`h${i}`} label={ex.horizontal} aside={sideText(ex, h.side)}>
            {equations('y', [h.y])}
          </Row>
        ))}
        {f.oblique.map((s, i) => (
          <Row key={`s${i}`} label={ex.slant} aside={sideText(ex, s.side)}>
            {s.m.approx || s.b.approx ? `y = ${slantText(s.m, s.b)}` : <MathText text={`y = ${slantText(s.m, s.b)}`} />}
          </Row>
        ))}
        {f.symmetry && (
          <Row label={f.symmetry === 'even' ? ex.even : ex.odd}>{f.symmetry === 'even' ? ex.evenText : ex.oddText}</Row>
        )}
      </dl>
      <p class="facts-note muted">{ex.note(f.range)}</p>
    </div>
  );
}
