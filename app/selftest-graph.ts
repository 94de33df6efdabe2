// Graph self-test: drives the running app inside its own page as a person would — keys typed
// into the line fields, pointer gestures on the graph, clicks on buttons found by their
// accessible names — and checks what the graph shows and what it writes. Run when the address
// carries `selftest=graph`; `checks=a,b` runs only some of the checks (in their fixed order),
// `hold=S` keeps the finished graph on screen for S seconds before reporting (for a screenshot).
// Browser tests read the result from the window; the desktop host gets it through its bridge.
import { figureTexts } from './ui/tables/figure';
import { mainTexts } from './ui/tables/main';
import { messages, type Lang } from './ui/messages';
import { hostBridge } from './ui/host-bridge';
import { templateById } from '../graph/templates';
import { describeError, publishSelfTest } from './self-test';
import {
  CheckFailure,
  sleep,
  waitFor,
  expect,
  accessibleName,
  control,
  byRole,
  fieldNamed,
  centreOf,
  firePointer,
  clickAt,
  press,
  pressNamed,
  drag,
  pressKey,
  typeText,
  fill,
} from './selftest-driver';

export const GRAPH_CHECKS = ['curve', 'drag', 'slider', 'table', 'exam', 'svg', 'picture', 'png', 'gif'] as const;
export type GraphCheckName = (typeof GRAPH_CHECKS)[number];
/** Run when no checks are asked for; the GIF (a minute of painting in a slow web view) only when asked. */
export const DEFAULT_GRAPH_CHECKS: readonly GraphCheckName[] = GRAPH_CHECKS.filter((n) => n !== 'gif');

export interface GraphSelfTestCheck {
  ok: boolean;
  detail: string;
}

export interface GraphSelfTestResult {
  ok: boolean;
  host: boolean;
  checks: Record<string, GraphSelfTestCheck>;
  /** The graph stage in CSS pixels when the PNG was exported (the file has twice its pixels). */
  stage: { width: number; height: number } | null;
}

export const MAX_HOLD_SECONDS = 60;

export interface GraphSelfTestPlan {
  checks: GraphCheckName[];
  holdMs: number;
}

/** The checks and the hold time the address asks for; an unknown check name is an error. */
export function graphSelfTestPlan(search: string): GraphSelfTestPlan | { error: string } {
  const params = new URLSearchParams(search);
  let checks: GraphCheckName[] = [...DEFAULT_GRAPH_CHECKS];
  const asked = params.get('checks');
  if (asked !== null) {
    const names = asked
      .split(',')
      .map((s) => s.trim())
      .filter(Boolean);
    const unknown = names.filter((n) => !(GRAPH_CHECKS as readonly string[]).includes(n));
    if (unknown.length > 0) return { error: `unknown check ${unknown.map((n) => JSON.stringify(n)).join(', ')}` };
    if (names.length === 0) return { error: 'no check asked for' };
    checks = GRAPH_CHECKS.filter((n) => names.includes(n));
  }
  const hold = params.get('hold');
  let holdMs = 0;
  if (hold !== null) {
    const seconds = Number(hold);
    if (hold.trim() === '' || !Number.isFinite(seconds) || seconds < 0 || seconds > MAX_HOLD_SECONDS) {
      return { error: `hold must be a number of seconds from 0 to ${MAX_HOLD_SECONDS}: ${JSON.stringify(hold)}` };
    }
    holdMs = Math.round(seconds * 1000);
  }
  return { checks, holdMs };
}

/** A line's text as the checks compare it: no spacing, no sizing commands, ASCII minus signs. */
export function plainLine(text: string): string {
  return text
    .replace(/\\left|\\right/g, '')
    .replace(/\s+/g, '')
    .replaceAll('\u2212', '-');
}

/** "(x, y)" as shown in fields and lists (with U+2212 minus signs), or null. */
export function parsePair(text: string): [number, number] | null {
  const m = /^\(\s*([^,()]+),\s*([^,()]+)\)$/.exec(text.trim().replaceAll('\u2212', '-'));
  if (!m) return null;
  const x = Number(m[1]);
  const y = Number(m[2]);
  return Number.isFinite(x) && Number.isFinite(y) ? [x, y] : null;
}

// ------------------------------------------------------------------ the app's pieces

interface Texts {
  t: ReturnType<typeof messages<typeof mainTexts.en>>;
  f: ReturnType<typeof messages<typeof figureTexts.en>>;
}

const lineFields = () => [...document.querySelectorAll<HTMLElement>('.line-field')];
const lineField = (t: Texts['t'], n: number) =>
  document.querySelector<HTMLElement>(`.line-field[aria-label="${t.lineLabel(n)}"]`);
const lineText = (el: Element | null) =>
  (el as HTMLElement | null)?.dataset.text ?? (el as HTMLInputElement | null)?.value ?? '';
const stageBox = () => document.querySelector<HTMLElement>('.graph-canvas-box');
const graphLabel = () => stageBox()?.getAttribute('aria-label') ?? '';

/** Window coordinates of a world point in the default view (centre 0, 0; 40 px per unit). */
function pixelOf(x: number, y: number, scale = 40): { x: number; y: number } {
  const box = stageBox()!.getBoundingClientRect();
  return { x: box.left + box.width / 2 + x * scale, y: box.top + box.height / 2 - y * scale };
}

/** Gives a line field the focus as a click on it does; the typeset field only takes keys once its sink has it. */
async function focusLine(field: HTMLElement): Promise<void> {
  const { x, y } = centreOf(field);
  field.scrollIntoView({ block: 'nearest' });
  firePointer(field, 'pointerdown', { x, y, buttons: 1 });
  firePointer(field, 'pointerup', { x, y, buttons: 0 });
  field.focus();
  await waitFor(
    'the line field to take the focus',
    () => document.activeElement === field || field.contains(document.activeElement),
  );
}

/** Types a line into the last line, adding a line with Enter when the last one has text; its number. */
async function enterLine(t: Texts['t'], text: string): Promise<number> {
  await waitFor('the math field of the lines', () => document.querySelector('math-field.line-field'), 30_000);
  let fields = lineFields();
  let last = fields[fields.length - 1]!;
  if (lineText(last) !== '') {
    await focusLine(last);
    pressKey('End');
    pressKey('Enter');
    const count = fields.length;
    fields = await waitFor('a new line after Enter', () => (lineFields().length > count ? lineFields() : null));
    last = fields[fields.length - 1]!;
  }
  const n = fields.length;
  await focusLine(last);
  await typeText(text);
  await waitFor(
    `line ${n} to read "${text}" (it reads "${lineText(lineField(t, n))}")`,
    () => plainLine(lineText(lineField(t, n))) === plainLine(text),
  ).catch(() => {
    throw new CheckFailure(
      `line ${n} reads ${JSON.stringify(lineText(lineField(t, n)))} after typing ${JSON.stringify(text)}`,
    );
  });
  return n;
}

async function openGraphOptions(t: Texts['t']): Promise<void> {
  const toggle = await waitFor('the graph options button', () => control(t.graphOptions));
  if (toggle.getAttribute('aria-expanded') !== 'true') await press(toggle);
  await waitFor('the figure style buttons', () => byRole('group', t.graphStyle));
}

async function chooseStyle(t: Texts['t'], name: string): Promise<void> {
  await openGraphOptions(t);
  const group = byRole('group', t.graphStyle)!;
  const button = await waitFor(`the style "${name}"`, () => control(name, group));
  if (button.getAttribute('aria-pressed') !== 'true') await press(button);
  await waitFor(
    `the style "${name}" to be chosen`,
    () => control(name, byRole('group', t.graphStyle)!)?.getAttribute('aria-pressed') === 'true',
  );
}

const noticeTexts = () => [...document.querySelectorAll('.notice-text')].map((el) => el.textContent ?? '');

/** Notice texts shown after the watch began (a new notice replaces the one shown). */
function watchNotices(): { texts: string[]; stop: () => void } {
  const texts: string[] = [];
  const observer = new MutationObserver(() => texts.push(...noticeTexts()));
  observer.observe(document.body, { childList: true, subtree: true, characterData: true });
  return { texts, stop: () => observer.disconnect() };
}

/** Names of files the page offered as downloads (outside the host) since the watch began. */
function watchDownloads(): { names: string[]; stop: () => void } {
  const names: string[] = [];
  const listener = (event: Event) => {
    const a = event.target;
    if (a instanceof HTMLAnchorElement && a.hasAttribute('download')) names.push(a.download);
  };
  document.addEventListener('click', listener, true);
  return { names, stop: () => document.removeEventListener('click', listener, true) };
}

/** Resolves when `expectedName` was saved through the host (its notice) or offered as a download (browser). */
async function savedAs(
  f: Texts['f'],
  expectedName: string,
  notices: { texts: string[] },
  downloads: { names: string[] },
  timeoutMs = 30_000,
): Promise<string> {
  if (hostBridge()) {
    const saved = f.exportSaved(expectedName);
    const failedPrefix = f.exportFailed('');
    const text = await waitFor(
      `the notice "${saved}"`,
      () => notices.texts.find((s) => s === saved || s.startsWith(failedPrefix)) ?? null,
      timeoutMs,
    );
    expect(text === saved, `the export ended with "${text}"`);
    return `saved through save_file: "${text}"`;
  }
  const name = await waitFor(`a download of ${expectedName}`, () => downloads.names[0] ?? null, timeoutMs);
  expect(name === expectedName, `offered as ${name}, expected ${expectedName}`);
  return `offered as the download ${name}`;
}

/** Export → kind through the menu; resolves when the file was saved (host) or offered (browser). */
async function exportThrough(texts: Texts, kind: 'svg' | 'png', expectedName: string): Promise<string> {
  const { t, f } = texts;
  const notices = watchNotices();
  const downloads = watchDownloads();
  try {
    await pressNamed(t.exportLabel);
    const menu = await waitFor('the export menu', () => byRole('menu', f.exportList));
    await pressNamed(kind === 'svg' ? f.exportSvg : f.exportPng, menu);
    return await savedAs(f, expectedName, notices, downloads);
  } finally {
    notices.stop();
    downloads.stop();
  }
}

/** A w × h PNG of one solid colour, drawn by the page itself. */
async function solidPng(w: number, h: number, colour: string): Promise<Blob> {
  const canvas = document.createElement('canvas');
  canvas.width = w;
  canvas.height = h;
  const ctx = canvas.getContext('2d')!;
  ctx.fillStyle = colour;
  ctx.fillRect(0, 0, w, h);
  return waitForBlob(canvas);
}

function waitForBlob(canvas: HTMLCanvasElement): Promise<Blob> {
  return new Promise((resolve, reject) =>
    canvas.toBlob((b) => (b ? resolve(b) : reject(new Error('the canvas gave no PNG'))), 'image/png'),
  );
}

// ------------------------------------------------------------------ the checks

type Check = (texts: Texts, result: GraphSelfTestResult) => Promise<string>;

const CHECKS: Record<GraphCheckName, Check> = {
  /** A typed curve, clicked on the graph, lists its intercepts and its minimum. */
  async curve({ t }) {
    await enterLine(t, 'y = x^2 - 2x');
    await waitFor('the curve on the graph', () => graphLabel() !== '' && graphLabel() !== t.graphEmptyLabel);
    const on = pixelOf(3, 3);
    clickAt(on.x, on.y);
    const info = await waitFor(
      'the information panel of the clicked curve',
      () => document.querySelector('.graph-info .graph-poi-pin') && document.querySelector('.graph-info'),
    );
    const items = [...info.querySelectorAll('.graph-poi-pin')].map((el) =>
      (el.textContent ?? '').replaceAll('\u2212', '-'),
    );
    const want = [
      `${t.poiKind['x-intercept']} (0, 0)`,
      `${t.poiKind['y-intercept']} (0, 0)`,
      `${t.poiKind.min} (1, -1)`,
      `${t.poiKind['x-intercept']} (2, 0)`,
    ];
    expect(
      JSON.stringify(items) === JSON.stringify(want),
      `listed ${JSON.stringify(items)}, expected ${JSON.stringify(want)}`,
    );
    const named = (name: string) =>
      [...info.querySelectorAll<HTMLElement>('button')].find(
        (b) => accessibleName(b).replaceAll('\u2212', '-') === name,
      ) ?? null;
    expect(named(t.markPoint('(1, -1)')) !== null, `no button "${t.markPoint('(1, -1)')}"`);
    // Keeping a point marked shows its tip on the graph.
    const keep = named(t.pinPoint('(1, -1)'));
    expect(keep !== null, `no button "${t.pinPoint('(1, -1)')}"`);
    await press(keep!);
    const tip = await waitFor('the tip of the kept point', () =>
      document.querySelector('.graph-tip')?.textContent?.replaceAll('\u2212', '-'),
    );
    expect(tip === `${t.poiKind.min} (1, -1)`, `the tip reads "${tip}"`);
    // Escape on the graph clears the selection again.
    stageBox()!.focus();
    pressKey('Escape');
    await waitFor('the selection to clear', () => !document.querySelector('.graph-info .graph-poi-pin'));
    return `clicked at (3, 3): ${items.join('; ')}`;
  },

  /** A named point dragged on the graph lands on the grid and its line is rewritten. */
  async drag({ t }) {
    const n = await enterLine(t, 'let A = (1, 2)');
    await waitFor('A at (1, 2) on the graph', () => /A \(1, 2\)/.test(graphLabel()));
    const from = pixelOf(1, 2);
    const to = pixelOf(3, -1);
    await drag(from, { x: to.x + 3, y: to.y - 2 });
    await waitFor(`A at (3, -1) on the graph (the graph reads "${graphLabel()}")`, () =>
      /A \(3, [-\u2212]1\)/.test(graphLabel()),
    ).catch(() => {
      throw new CheckFailure(
        `after the drag the graph reads "${graphLabel()}" and line ${n} "${lineText(lineField(t, n))}"`,
      );
    });
    const text = plainLine(lineText(lineField(t, n)));
    expect(text === 'letA=(3,-1)', `line ${n} reads ${JSON.stringify(text)}`);
    return `dragged A from (1, 2) to (3, -1); line ${n} reads "${lineText(lineField(t, n))}"`;
  },

  /** A number definition's slider rewrites its line, plays and pauses. */
  async slider({ t }) {
    const n = await enterLine(t, 'let k = 2');
    const slider = await waitFor('the slider of k', () => fieldNamed(t.slider('k')));
    expect(slider.min === '-10' && slider.max === '10', `the slider runs from ${slider.min} to ${slider.max}`);
    fill(slider, '5');
    await waitFor('line to read "let k = 5"', () => plainLine(lineText(lineField(t, n))) === 'letk=5').catch(() => {
      throw new CheckFailure(`after moving the slider to 5, line ${n} reads "${lineText(lineField(t, n))}"`);
    });
    await pressNamed(t.play('k'));
    await waitFor('the value to move while playing', () => plainLine(lineText(lineField(t, n))) !== 'letk=5');
    const pause = await waitFor('the pause button', () => control(t.pause('k')));
    expect(pause.getAttribute('aria-pressed') === 'true', 'the pause button is not pressed while playing');
    await press(pause);
    await waitFor('the play button back', () => control(t.play('k'))?.getAttribute('aria-pressed') === 'false');
    // Values set in the last frames may still be on their way to the line: it must come to rest.
    const settle = async () => {
      let seen = lineText(lineField(t, n));
      let since = performance.now();
      const end = since + 5_000;
      while (performance.now() < end) {
        await sleep(50);
        const now = lineText(lineField(t, n));
        if (now !== seen) {
          seen = now;
          since = performance.now();
        } else if (performance.now() - since >= 800) return seen;
      }
      throw new CheckFailure(`the line kept changing after the pause (it reads "${seen}")`);
    };
    const stopped = await settle();
    expect(/^letk=-?\d+(\.\d+)?$/.test(plainLine(stopped)), `the paused line reads "${stopped}"`);
    return `the slider set "let k = 5"; playing moved it; paused at "${stopped}"`;
  },

  /** A table of points with a linear fit inserts linreg(…) after it, with its R². */
  async table({ t }) {
    const count = lineFields().length;
    await pressNamed(t.addMoreLabel);
    await pressNamed(t.newTable, document.querySelector('[role="menu"]') ?? document, true);
    const grid = await waitFor('a table', () => [...document.querySelectorAll<HTMLElement>('[role="grid"]')].pop());
    const fitGroup = () =>
      [...grid.parentElement!.querySelectorAll<HTMLElement>('[role="group"]')].find(
        (g) => accessibleName(g) === t.fitLabel,
      );
    const linear = await waitFor('the Linear fit button', () => control(t.fitModel.linreg, fitGroup() ?? grid));
    expect((linear as HTMLButtonElement).disabled, 'a fit is offered before the table has points');
    const rows: [string, string][] = [
      ['1', '2'],
      ['2', '4'],
      ['3', '6'],
    ];
    for (const [r, [x, y]] of rows.entries()) {
      fill(await waitFor(`cell x of row ${r + 1}`, () => fieldNamed(t.tableCell('x', r + 1), grid)), x);
      fill(await waitFor(`cell y of row ${r + 1}`, () => fieldNamed(t.tableCell('y', r + 1), grid)), y);
    }
    await waitFor('a fourth, empty row', () => fieldNamed(t.tableCell('x', 4), grid));
    await waitFor(
      'the Linear fit button to be enabled',
      () => !(control(t.fitModel.linreg, fitGroup() ?? grid) as HTMLButtonElement | null)?.disabled,
    );
    await press(control(t.fitModel.linreg, fitGroup() ?? grid)!);
    const want = 'linreg([1, 2, 3], [2, 4, 6])';
    const fitLine = await waitFor(`a line reading "${want}"`, () =>
      lineFields().find((el) => plainLine(lineText(el)) === plainLine(want)),
    );
    const row = fitLine.closest('.line-row');
    await waitFor('the fit result with R²', () => /R²/.test(row?.textContent ?? ''));
    const lines = lineFields().length;
    expect(lines === count + 1, `${lines} line fields after the fit, expected ${count + 1}`);
    return `the table's Linear fit inserted "${lineText(fitLine)}" with R²`;
  },

  /** The tangent line exam template replaces the lines and shows labelled length guides. */
  async exam({ t, f }) {
    const template = templateById('tangent');
    expect(template !== undefined, 'there is no tangent line template');
    await openGraphOptions(t);
    await pressNamed(f.templates);
    const menu = await waitFor('the list of templates', () => byRole('menu', f.templatesList));
    await pressNamed(f.template.tangent.name, menu, true);
    await waitFor('the template list to close', () => !byRole('menu', f.templatesList));
    const want = JSON.stringify(template!.lines);
    const stored = () => {
      try {
        const lines =
          (JSON.parse(localStorage.getItem('calculator.v1') ?? '{}') as { lines?: { source: string }[] }).lines ?? [];
        return JSON.stringify(lines.map((l) => l.source));
      } catch {
        return '';
      }
    };
    await waitFor(`the stored lines to be the template's (they are ${stored()})`, () => stored() === want);
    expect(
      lineFields().length === template!.lines.length,
      `${lineFields().length} line fields for ${template!.lines.length} template lines`,
    );
    const exam = control(t.examView, byRole('group', t.graphStyle)!);
    expect(exam?.getAttribute('aria-pressed') === 'true', 'the exam figure style is not chosen');
    const guides = await waitFor('two length guides', () => {
      const els = [...document.querySelectorAll('.guide-box')];
      return els.length === 2 ? els : null;
    });
    const labels = guides.map((g) => g.getAttribute('aria-label') ?? '');
    expect(
      labels.every((l) => l === t.guideLabel('2')),
      `guide labels ${JSON.stringify(labels)}, expected two of ${JSON.stringify(t.guideLabel('2'))}`,
    );
    return `${template!.lines.length} lines; exam style; guides ${labels.map((l) => JSON.stringify(l)).join(', ')}`;
  },

  /** Export → SVG writes the figure's SVG file. */
  async svg(texts) {
    const exam =
      control(texts.t.examView, byRole('group', texts.t.graphStyle) ?? document)?.getAttribute('aria-pressed') ===
      'true';
    return exportThrough(texts, 'svg', exam ? 'figure.svg' : 'graph.svg');
  },

  /**
   * An image file dropped on the graph is placed where it was dropped, moved by a drag, resized
   * from its row, and stored. (The Add menu's chooser needs a real user gesture, which a page cannot give itself.)
   */
  async picture({ t }) {
    await chooseStyle(t, t.graphView);
    stageBox()!.focus();
    pressKey('0', 'Digit0');
    await sleep(50);
    const file = new File([await solidPng(40, 20, 'rgb(220, 20, 20)')], 'red.png', { type: 'image/png' });
    const transfer = new DataTransfer();
    transfer.items.add(file);
    const at = pixelOf(0, 0);
    const stage = stageBox()!;
    for (const type of ['dragenter', 'dragover', 'drop']) {
      stage.dispatchEvent(
        new DragEvent(type, {
          dataTransfer: transfer,
          clientX: at.x,
          clientY: at.y,
          bubbles: true,
          cancelable: true,
          composed: true,
        }),
      );
    }
    const list = await waitFor('the picture rows', () =>
      document.querySelector<HTMLElement>(`ul[aria-label="${t.picture}"]`),
    );
    const row = await waitFor('the row of red.png', () =>
      [...list.querySelectorAll('li')].find((li) => li.textContent?.includes('red.png')),
    );
    expect(row.getAttribute('aria-current') === 'true', 'the dropped picture is not selected');
    const centre = () => fieldNamed(t.pictureCenter, row)?.value ?? '';
    // Within a pixel (40 px per unit): the stage's centre may fall between two pixels.
    const near = (x: number, y: number) => {
      const p = parsePair(centre());
      return p !== null && Math.abs(p[0] - x) <= 1 / 40 + 1e-9 && Math.abs(p[1] - y) <= 1 / 40 + 1e-9 ? p : null;
    };
    const placed = near(0, 0);
    expect(placed !== null, `dropped at the origin but placed at "${centre()}"`);
    // Dragging inside the selected picture moves it by the pointer's offset: 80 px right and 40 px up are (2, 1).
    await drag(at, { x: at.x + 80, y: at.y - 40 }, 10);
    const moved = await waitFor(`the picture near (2, 1) (its centre reads "${centre()}")`, () =>
      near(placed![0] + 2, placed![1] + 1),
    ).catch(() => {
      throw new CheckFailure(
        `after the drag the centre reads "${centre()}", expected (2, 1) from "${placed!.join(', ')}"`,
      );
    });
    // A typed width changes the picture's frame on the graph: 3 units are 120 px.
    const width = await waitFor('the Width field', () => fieldNamed(t.pictureWidth, row));
    fill(width, '3');
    await sleep(50);
    pressKey('Enter');
    await waitFor('a frame 120 px wide', () => document.querySelector('.picture-frame[width="120"]')).catch(() => {
      throw new CheckFailure(
        `after typing the width 3 the frame is ${document.querySelector('.picture-frame')?.getAttribute('width') ?? 'gone'} px wide`,
      );
    });
    const stored = await waitFor('the moved picture in the store', () => {
      try {
        const kept = JSON.parse(localStorage.getItem('vellumo.graph.pictures') ?? '[]') as {
          name?: string;
          cx?: number;
          cy?: number;
          w?: number;
          src?: string;
        }[];
        const near = (a: number | undefined, b: number) => Math.abs((a ?? NaN) - b) < 2e-3;
        return (
          kept.find((p) => p.name === 'red.png' && near(p.cx, moved[0]) && near(p.cy, moved[1]) && p.w === 3) ?? null
        );
      } catch {
        return null;
      }
    });
    expect(
      typeof stored.src === 'string' && stored.src.startsWith('data:image/'),
      'the stored picture has no image data',
    );
    return `red.png dropped at "${placed!.join(', ')}", dragged to "${centre()}", made 3 wide, stored with its image`;
  },

  /** Export → PNG writes the graph at twice the stage's pixels. */
  async png(texts, result) {
    await chooseStyle(texts.t, texts.t.graphView);
    const box = stageBox()!;
    result.stage = { width: box.clientWidth, height: box.clientHeight };
    return `${await exportThrough(texts, 'png', 'graph.png')}; stage ${box.clientWidth} x ${box.clientHeight}`;
  },

  /** The animation section's GIF button sweeps slider a up and back into "graph-a.gif" and leaves its line as it was. */
  async gif(texts, result) {
    const { t, f } = texts;
    await chooseStyle(t, t.graphView);
    const n = await enterLine(t, 'a = 2');
    await enterLine(t, 'y = x^2 + a');
    const section = await waitFor('the animation section', () =>
      document.querySelector<HTMLElement>('.graph-info-animation'),
    );
    const button = await waitFor('the GIF button', () => control(f.exportGif, section));
    const box = stageBox()!;
    result.stage = { width: box.clientWidth, height: box.clientHeight };
    const notices = watchNotices();
    const downloads = watchDownloads();
    let saved: string;
    try {
      await press(button);
      saved = await savedAs(f, 'graph-a.gif', notices, downloads, 120_000);
    } finally {
      notices.stop();
      downloads.stop();
    }
    const line = plainLine(lineText(lineField(t, n)));
    expect(line === 'a=2', `after the animation line ${n} reads "${line}"`);
    const video = control(t.video, section) ? 'Video offered' : 'no Video button';
    return `${saved}; ${video}; stage ${box.clientWidth} x ${box.clientHeight}`;
  },
};

/** Runs the asked checks in order; never rejects (a failure is a check with `ok` false). */
export async function runGraphSelfTest(plan: GraphSelfTestPlan): Promise<GraphSelfTestResult> {
  const checks: Record<string, GraphSelfTestCheck> = {};
  const result: GraphSelfTestResult = { ok: false, host: hostBridge() !== undefined, checks, stage: null };
  const errors: string[] = [];
  const onError = (event: ErrorEvent) => errors.push(event.message);
  const onRejection = (event: PromiseRejectionEvent) =>
    errors.push(`unhandled rejection: ${describeError(event.reason)}`);
  window.addEventListener('error', onError);
  window.addEventListener('unhandledrejection', onRejection);
  try {
    const lang: Lang = document.documentElement.lang === 'ko' ? 'ko' : 'en';
    const texts: Texts = { t: messages(mainTexts, lang), f: messages(figureTexts, lang) };
    try {
      await waitFor('the line fields', () => document.querySelector(`[aria-label="${texts.t.lineLabel(1)}"]`), 30_000);
      await waitFor(
        'the graph canvas',
        () => (document.querySelector<HTMLCanvasElement>('.graph-canvas')?.width ?? 0) > 0,
        30_000,
      );
      await waitFor('the splash to go', () => !document.getElementById('splash'), 15_000);
    } catch (error) {
      checks.start = { ok: false, detail: describeError(error) };
      return result;
    }
    for (const name of plan.checks) {
      try {
        checks[name] = { ok: true, detail: await CHECKS[name](texts, result) };
      } catch (error) {
        checks[name] = { ok: false, detail: describeError(error) };
      }
    }
    checks.errors = { ok: errors.length === 0, detail: errors.length === 0 ? 'no page errors' : errors.join('; ') };
  } finally {
    window.removeEventListener('error', onError);
    window.removeEventListener('unhandledrejection', onRejection);
  }
  result.ok = Object.values(checks).every((check) => check.ok);
  return result;
}

declare global {
  interface Window {
    __vellumoGraphSelfTest?: GraphSelfTestResult;
  }
}

/** Runs the test the address asks for, keeps the graph shown for the hold time, then reports. */
export async function reportGraphSelfTest(win: Window = window): Promise<GraphSelfTestResult> {
  const plan = graphSelfTestPlan(win.location.search);
  const result =
    'error' in plan
      ? {
          ok: false,
          host: hostBridge() !== undefined,
          checks: { plan: { ok: false, detail: plan.error } },
          stage: null,
        }
      : await runGraphSelfTest(plan);
  if (!('error' in plan) && plan.holdMs > 0) await sleep(plan.holdMs);
  return publishSelfTest(win, '__vellumoGraphSelfTest', result, 'vellumo:selftest-graph');
}
