// What the board draws over its canvas: the grid and axes, the live overlay of
// the current gesture, and the keyboard shortcuts sheet.
import { memo } from 'preact/compat';
import type { JSX } from 'preact';
import { geometryTexts } from '../app/ui/tables/geometry';
import { useTexts } from '../app/ui/texts';
import type { GeoController } from './controller';
import { TOOLS, gridStep } from './board';

// Drawn again only when the view or its switches change, not on every pointer move.
export const GridAxes = memo(GridAxesView);

function GridAxesView({
  ctl,
}: {
  ctl: GeoController;
  cx: number;
  cy: number;
  s: number;
  W: number;
  H: number;
  grid: boolean;
  axes: boolean;
}) {
  const b = ctl.board;
  const step = gridStep(b.view.s);
  const { W, H } = ctl;
  const x0 = ctl.toBoard({ x: 0, y: 0 }).x;
  const x1 = ctl.toBoard({ x: W, y: 0 }).x;
  const y1 = ctl.toBoard({ x: 0, y: 0 }).y;
  const y0 = ctl.toBoard({ x: 0, y: H }).y;
  const lines: JSX.Element[] = [];
  const numbers: JSX.Element[] = [];
  const origin = ctl.toScreen({ x: 0, y: 0 });
  const label = (v: number) => String(Math.round(v * 1e6) / 1e6).replace('-', '−');
  const count = (x1 - x0) / step + (y1 - y0) / step;
  if (count < 2000) {
    for (let k = Math.ceil(x0 / step); k * step <= x1; k++) {
      const v = k * step;
      const sx = ctl.toScreen({ x: v, y: 0 }).x;
      if (b.grid) lines.push(<line key={`x${k}`} x1={sx} x2={sx} y1={0} y2={H} />);
      if (b.axes && Math.abs(v) >= step / 2)
        numbers.push(
          <text key={`nx${k}`} x={sx} y={Math.min(H - 4, Math.max(12, origin.y + 14))} text-anchor="middle">
            {label(v)}
          </text>,
        );
    }
    for (let k = Math.ceil(y0 / step); k * step <= y1; k++) {
      const v = k * step;
      const sy = ctl.toScreen({ x: 0, y: v }).y;
      if (b.grid) lines.push(<line key={`y${k}`} x1={0} x2={W} y1={sy} y2={sy} />);
      if (b.axes && Math.abs(v) >= step / 2)
        numbers.push(
          <text key={`ny${k}`} x={Math.min(W - 4, Math.max(4, origin.x - 6))} y={sy + 4} text-anchor="end">
            {label(v)}
          </text>,
        );
    }
  }
  return (
    <g class="geo-backdrop" aria-hidden="true">
      <g class="geo-grid">{lines}</g>
      {b.axes && (
        <g class="geo-axes">
          <line x1={0} x2={W} y1={origin.y} y2={origin.y} />
          <line x1={origin.x} x2={origin.x} y1={0} y2={H} />
        </g>
      )}
      {b.axes && <g class="geo-axis-numbers">{numbers}</g>}
    </g>
  );
}

export function Overlay({ ctl }: { ctl: GeoController }) {
  const t = useTexts(geometryTexts);
  const items: JSX.Element[] = [];
  const p = ctl.preview;
  const toS = (v: { x: number; y: number }) => ctl.toScreen(v);
  if (p?.pts) {
    const pts = p.pts
      .map(toS)
      .map((q) => `${q.x},${q.y}`)
      .join(' ');
    items.push(
      p.closed ? (
        <polygon key="pv" class="geo-preview" points={pts} />
      ) : (
        <polyline key="pv" class="geo-preview" points={pts} />
      ),
    );
  }
  if (p?.circle) {
    const c = toS(p.circle.c);
    items.push(<circle key="pc" class="geo-preview" cx={c.x} cy={c.y} r={p.circle.r * ctl.board.view.s} />);
  }
  if (p?.ellipse) {
    const c = toS(p.ellipse.c);
    items.push(
      <ellipse
        key="pe"
        class="geo-preview"
        cx={c.x}
        cy={c.y}
        rx={p.ellipse.rx * ctl.board.view.s}
        ry={p.ellipse.ry * ctl.board.view.s}
      />,
    );
  }
  if (p?.stroke)
    items.push(
      <polyline key="ps" class="geo-preview geo-stroke" points={p.stroke.map((q) => `${q.x},${q.y}`).join(' ')} />,
    );
  const op = ctl.op;
  if (op?.type === 'box') {
    const x = Math.min(op.startPx.x, op.endPx.x);
    const y = Math.min(op.startPx.y, op.endPx.y);
    items.push(
      <rect
        key="box"
        class="geo-box"
        x={x}
        y={y}
        width={Math.abs(op.endPx.x - op.startPx.x)}
        height={Math.abs(op.endPx.y - op.startPx.y)}
      />,
    );
  }
  const snap = ctl.snapShown;
  if (snap && snap.kind) {
    const s = toS(snap);
    if (snap.kind === 'guide') {
      if (snap.gx !== undefined) items.push(<line key="gx" class="geo-guide" x1={s.x} x2={s.x} y1={0} y2={ctl.H} />);
      if (snap.gy !== undefined) items.push(<line key="gy" class="geo-guide" x1={0} x2={ctl.W} y1={s.y} y2={s.y} />);
    }
    items.push(<circle key="snap" class="geo-snap" cx={s.x} cy={s.y} r={snap.kind === 'guide' ? 4 : 7} />);
    const word = snap.kind === 'guide' ? t.snapWords.aligned : t.snapWords[snap.kind];
    items.push(
      <text key="snapw" class="geo-snap-word" x={s.x + 10} y={s.y - 10}>
        {word}
      </text>,
    );
  }
  if (op?.type === 'sides') {
    for (const [side, cls] of [
      [op.first, 'geo-side-first'],
      [op.over, 'geo-side-hit'],
    ] as const) {
      if (!side) continue;
      const a = toS(side.pa);
      const b = toS(side.pb);
      items.push(<line key={cls} class={`geo-side ${cls}`} x1={a.x} y1={a.y} x2={b.x} y2={b.y} />);
    }
  }
  const knobR = ctl.coarse ? 7 : 4.5;
  for (const k of ctl.knobs()) {
    const a = toS(k.anchor);
    const h = toS(k.at);
    const name = `${k.path} ${k.node} ${k.which}`;
    items.push(
      <g key={`k${name}`} class="geo-pen-handle">
        <line class="geo-pen-arm" x1={a.x} y1={a.y} x2={h.x} y2={h.y} />
        <circle class="geo-pen-knob" data-knob={name} cx={h.x} cy={h.y} r={knobR} />
      </g>,
    );
  }
  const box = ctl.selectionBox();
  if (box) {
    const a = toS({ x: box.x0, y: box.y1 });
    const b = toS({ x: box.x1, y: box.y0 });
    const x0 = a.x - 6;
    const y0 = a.y - 6;
    const x1 = b.x + 6;
    const y1 = b.y + 6;
    const mx = (x0 + x1) / 2;
    const my = (y0 + y1) / 2;
    const size = ctl.coarse ? 16 : 9;
    const handles: [string, number, number][] = [
      ['nw', x0, y0],
      ['n', mx, y0],
      ['ne', x1, y0],
      ['e', x1, my],
      ['se', x1, y1],
      ['s', mx, y1],
      ['sw', x0, y1],
      ['w', x0, my],
    ];
    items.push(
      <g key="sel" class="geo-selection">
        <rect class="geo-selection-frame" x={x0} y={y0} width={x1 - x0} height={y1 - y0} />
        <line class="geo-selection-stem" x1={mx} x2={mx} y1={y0} y2={y0 - 32} />
        <circle class="geo-knob" data-handle="turn" cx={mx} cy={y0 - 36} r={size / 2 + 2} />
        {handles.map(([name, x, y]) => (
          <rect
            key={name}
            class={`geo-handle h-${name}`}
            data-handle={name}
            x={x - size / 2}
            y={y - size / 2}
            width={size}
            height={size}
          />
        ))}
      </g>,
    );
  }
  return <g class="geo-overlay">{items}</g>;
}

export function Shortcuts({ close }: { close: () => void }) {
  const t = useTexts(geometryTexts);
  const r = t.shortcutRows;
  const rows: [string, string][] = [
    ...TOOLS.map((x): [string, string] => [t.toolNames[x.id], x.key]),
    [r.proportions, 'Shift'],
    [r.fromCentre, 'Alt'],
    [r.pan, r.panKeys],
    [r.zoom, r.zoomKeys],
    [r.nudge, r.nudgeKeys],
    [r.duplicate, '⌘D'],
    [r.selectAll, '⌘A'],
    [r.undoRedo, r.undoRedoKeys],
    [r.delete, '⌫'],
    [r.cancel, 'Esc'],
  ];
  return (
    <div class="geo-shortcuts" role="dialog" aria-label={t.shortcuts}>
      <button type="button" class="geo-close" aria-label={t.close} title={t.close} onClick={close}>
        ×
      </button>
      <h3>{t.shortcuts}</h3>
      <table>
        <tbody>
          {rows.map(([name, key]) => (
            <tr key={name + key}>
              <td>{name}</td>
              <td>
                <kbd>{key}</kbd>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
