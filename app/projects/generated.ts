// Random projects for round-trip tests: lines of every kind, with styles, sliders, tables and
// folders, pictures, figure options with guides, settings, a board and a study sheet.
import { checkLine, type LineRecord } from '../ui/lines';
import type { ProjectContent } from './record';

export function seeded(seed: number): () => number {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const TEXTS = [
  'y = x^2',
  'a = 2',
  'f(x) = sin(x)',
  '(1, 2)',
  'x^2 + y^2 < 4',
  '한글 메모',
  'π/2',
  '\u2212 3',
  '"quoted"',
  'a\\b',
  '\u{1F600}',
];

export function randomLine(r: () => number): LineRecord {
  const pick = <T>(xs: readonly T[]) => xs[Math.floor(r() * xs.length)]!;
  const kind = Math.floor(r() * 4);
  const raw: Record<string, unknown> = {};
  if (kind === 0) raw.note = pick(TEXTS);
  else if (kind === 1)
    raw.folder = {
      title: pick(TEXTS),
      ...(r() < 0.5 ? { collapsed: true } : {}),
      ...(r() < 0.3 ? { hidden: true } : {}),
    };
  else if (kind === 2) {
    const rows = 1 + Math.floor(r() * 4);
    raw.table = {
      x: Array.from({ length: rows }, () => (r() < 0.8 ? String(Math.round(r() * 200 - 100) / 4) : 'a')),
      y: Array.from({ length: rows }, () => String(Math.round(r() * 50))),
    };
  } else raw.source = pick(TEXTS);
  if (r() < 0.5)
    raw.look = {
      color: r() < 0.5 ? `c${1 + Math.floor(r() * 9)}` : '#1a2b3c',
      dash: pick(['solid', 'dashed', 'dotted']),
      width: 0.5 + Math.round(r() * 23) / 2,
      fill: Math.round(r() * 10) / 10,
    };
  if (r() < 0.3) raw.slider = { min: -10, max: 10, step: 0.25, speed: 1 + Math.floor(r() * 19) };
  return checkLine(raw)!;
}

export function randomProject(r: () => number): ProjectContent {
  const lines = Array.from({ length: Math.floor(r() * 12) }, () => randomLine(r));
  return {
    name: `Project ${Math.floor(r() * 1000)}`,
    tool: (['graph', 'calc', 'geo', 'sheet'] as const)[Math.floor(r() * 4)]!,
    lines,
    geo: r() < 0.5 ? null : { objects: [{ id: 'p', kind: 'point', x: r(), y: r() }], view: { s: 40, cx: 0, cy: 0 } },
    pictures:
      r() < 0.5
        ? []
        : [
            {
              id: 'img',
              src: 'data:image/png;base64,iVBOR',
              name: 'a.png',
              cx: 1,
              cy: 2,
              w: 3,
              h: 4,
              angle: 0.5,
              opacity: 0.75,
            },
          ],
    figure:
      r() < 0.5
        ? {}
        : {
            grid: 'polar',
            piTicks: true,
            pointLabels: false,
            axes: false,
            guides: { 'abc:x': 'x = 1', 'abc:y': null },
          },
    settings: { angle: r() < 0.5 ? 'rad' : 'deg', complex: r() < 0.5 },
    sheet: { title: 'Sheet', items: [{ id: 'q', kind: 'practice' }] },
  };
}
