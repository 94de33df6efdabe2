// The inputs of the shared project fixtures. The fixtures hold these inputs with the result
// that each must read as; the command line is checked against the same files, so the
// interface and the command line cannot drift apart. VELLUMO_UPDATE_FIXTURES=1 rewrites them.
import { deflateSync } from 'fflate';
import { base64UrlEncode } from './share';

const longName = 'N'.repeat(79) + '\u{1F600}' + 'tail';

const fullProject = {
  format: 'vellumo-project',
  version: 1,
  name: '  Week 3: parabolas  ',
  tool: 'geo',
  lines: [
    {
      id: 'dropped0',
      source: 'y = x^2',
      look: { color: '#A0B1C2', dash: 'dotted', width: 3, fill: 0.4, hidden: true, exact: true },
    },
    { source: 'a = 2', slider: { min: -5, max: 5, step: 0.5, speed: 2 } },
    { source: 'ignored', table: { x: ['1', '\u22122', 'a', '1e21'], y: ['3', '4', '5', '6', '7'] } },
    { note: 'Remember the vertex' },
    { folder: { title: 'Homework', collapsed: true, hidden: 'no' } },
    { source: 42 },
    'not a line',
    { source: 'b = 1', look: { color: 'c3', width: 0.4 }, slider: { step: 0, speed: 25 } },
  ],
  geo: {
    objects: [
      { id: 'p1', kind: 'point', x: 1, y: 2 },
      { id: 'p2', kind: 'point', x: 0, y: 0, anchor: true },
    ],
    view: { s: 40 },
  },
  pictures: [
    {
      id: 'pic1',
      src: 'data:image/png;base64,AAAA',
      name: 'grid.png',
      cx: 0,
      cy: 0,
      w: 10,
      h: 5,
      angle: 0,
      opacity: 0.5,
    },
    { id: 'bad' },
    'x',
    { src: 7 },
  ],
  figure: { grid: 'polar', piTicks: true, pointLabels: false, axes: false, guides: { 'abc:x': 'x = 1' } },
  settings: { angle: 'deg', complex: true },
  sheet: { title: 'Quiz', items: [] },
  thumb: 'data:image/jpeg;base64,/9j/',
};

/** Project file cases: the file text, the fallback name and what it reads as (filled in by the update). */
export const fileInputs: { case: string; fallback: string; text: string }[] = [
  { case: 'every field', fallback: 'file', text: JSON.stringify(fullProject, null, 1) },
  {
    case: 'older format without a name takes the fallback',
    fallback: 'notes',
    text: JSON.stringify({ format: 'calculator-worksheet', lines: [{ source: 'x+1' }], name: '   ' }),
  },
  { case: 'not JSON', fallback: 'f', text: '{"format": "vellumo-project", "lines": [' },
  { case: 'not an object', fallback: 'f', text: '[1, 2]' },
  { case: 'another format', fallback: 'f', text: JSON.stringify({ format: 'something-else', lines: [] }) },
  {
    case: 'lines not a list',
    fallback: 'f',
    text: JSON.stringify({ format: 'vellumo-project', lines: { 0: { source: 'x' } } }),
  },
  {
    case: 'wrong field types fall back or drop',
    fallback: 'f',
    text: JSON.stringify({
      format: 'vellumo-project',
      name: 5,
      tool: 'projects',
      lines: [],
      geo: [1],
      pictures: 'x',
      figure: 3,
      settings: [],
      sheet: 'x',
      thumb: 'javascript:alert(1)',
    }),
  },
  {
    case: 'a long name is cut without splitting a character',
    fallback: 'f',
    text: JSON.stringify({ format: 'vellumo-project', name: longName, lines: [] }),
  },
  {
    case: 'proto keys stay plain data',
    fallback: 'f',
    text: '{"format":"vellumo-project","lines":[{"source":"x","__proto__":{"note":"p"}}],"geo":{"__proto__":{"objects":[]},"objects":[]},"figure":{"__proto__":{"grid":"polar"}}}',
  },
  {
    case: 'only the first 2000 lines are read',
    fallback: 'f',
    text: JSON.stringify({
      format: 'calculator-worksheet',
      lines: Array.from({ length: 2500 }, (_, i) => ({ source: `a${i} = ${i}` })),
    }),
  },
  {
    case: 'overlong texts are cut',
    fallback: 'f',
    text: JSON.stringify({
      format: 'vellumo-project',
      lines: [{ source: 'x'.repeat(5000) }, { note: 'n'.repeat(4500) }, { folder: { title: 't'.repeat(100) } }],
    }),
  },
];

const z = (payload: unknown) => `z${base64UrlEncode(deflateSync(new TextEncoder().encode(JSON.stringify(payload))))}`;
const j = (payload: unknown) => `j${base64UrlEncode(new TextEncoder().encode(JSON.stringify(payload)))}`;
const plain = {
  items: [
    { source: 'y = sin(x)', look: { color: '#FF0000' } },
    { note: 'hi' },
    { source: 'k = 3', slider: { min: 0, max: 10 } },
  ],
  settings: { angle: 'deg', complex: false },
  name: '  Shared graph ',
};

/** Valid JSON of 20 MB that a blank-run compresses to a few kilobytes. */
function bomb(): Uint8Array {
  const head = new TextEncoder().encode('{"items":[{"source":"x"}],"pad":"');
  const tail = new TextEncoder().encode('"}');
  const out = new Uint8Array(20 * 1024 * 1024).fill(32);
  out.set(head, 0);
  out.set(tail, out.length - tail.length);
  return out;
}

/** Share-link cases: the code and what it opens as (filled in by the update); null when it is ignored. */
export const linkInputs: { case: string; code: string }[] = [
  { case: 'compressed', code: z(plain) },
  { case: 'plain', code: j(plain) },
  { case: 'an unknown letter reads as plain', code: 'q' + j(plain).slice(1) },
  { case: 'older lines and looks', code: z({ lines: ['y = x', 'y = 2x', 3], looks: [{ color: '#00ff00' }] }) },
  {
    case: 'older lines of texts with looks',
    code: j({ lines: ['y = x', 'y = 2x'], looks: [{ color: '#00FF00', width: 99 }, 'bad'] }),
  },
  {
    case: 'settings checked field by field, name cut',
    code: j({ items: [], settings: { angle: 'grad', complex: true }, name: 'x'.repeat(90) }),
  },
  { case: 'neither items nor lines', code: j({ settings: {} }) },
  {
    case: 'only the first 500 items',
    code: z({ items: Array.from({ length: 600 }, (_, i) => ({ source: `c${i} = ${i}` })) }),
  },
  { case: 'a character outside the alphabet', code: 'j' + j(plain).slice(1, 10) + '+' + j(plain).slice(10) },
  { case: 'padding is not base64url', code: j({ items: [] }) + '==' },
  { case: 'truncated DEFLATE', code: z(plain).slice(0, 30) },
  { case: 'a DEFLATE bomb past the cap', code: `z${base64UrlEncode(deflateSync(bomb(), { level: 9 }))}` },
  { case: 'not UTF-8', code: `j${base64UrlEncode(new Uint8Array([0x7b, 0xff, 0x7d]))}` },
  { case: 'empty after the letter', code: 'z' },
];
