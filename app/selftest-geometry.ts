// Geometry self-test: opens the geometry tool in the running app and uses it as a person would —
// the toolbar, pointer presses on the board, the Export menu — then checks the construction, its
// exact labels and the SVG written through the one saving path (the host's save dialog inside the
// host). Run when the address carries `selftest=geometry`; `hold=S` keeps the board on screen for
// S seconds before reporting (for a screenshot).
import { geometryTexts } from './ui/tables/geometry';
import { toolsTexts } from './ui/tables/tools';
import { messages, type Lang } from './ui/messages';
import { hostBridge } from './ui/host-bridge';
import { describeError, publishSelfTest } from './self-test';

export interface GeometrySelfTestResult {
  ok: boolean;
  host: boolean;
  checks: Record<string, { ok: boolean; detail: string }>;
}

const KEY = 'calculator.geometry.v1';
const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

async function waitFor<T>(what: string, probe: () => T | null | undefined | false, timeoutMs = 30_000): Promise<T> {
  const end = performance.now() + timeoutMs;
  for (;;) {
    const value = probe();
    if (value !== null && value !== undefined && value !== false) return value;
    if (performance.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(40);
  }
}

interface StoredObject {
  id: string;
  kind: string;
  name: string;
  x?: number;
  y?: number;
}

const stored = (): StoredObject[] => {
  try {
    return (JSON.parse(localStorage.getItem(KEY) ?? '{}') as { objects?: StoredObject[] }).objects ?? [];
  } catch {
    return [];
  }
};

/** Chooses a tool with the toolbar: its button, or its group's menu. */
async function chooseTool(tool: string, groupLabel: string, name: string): Promise<void> {
  const button = document.querySelector<HTMLButtonElement>(`.geo-toolbar [data-tool="${tool}"]`);
  if (button) {
    button.click();
    return;
  }
  document.querySelector<HTMLButtonElement>(`.geo-toolbar [aria-label="${groupLabel}"]`)?.click();
  const item = await waitFor(
    `the ${name} menu item`,
    () =>
      [...document.querySelectorAll<HTMLButtonElement>('.geo-menu [role="menuitem"]')].find(
        (b) => b.querySelector('span')?.textContent === name,
      ),
    5000,
  );
  item.click();
}

/** A click at board point (x, y), the view being the default one (origin centred, 50 pixels per unit). */
function clickBoard(canvas: Element, x: number, y: number): void {
  const r = canvas.getBoundingClientRect();
  const init = {
    bubbles: true,
    cancelable: true,
    clientX: r.left + r.width / 2 + x * 50,
    clientY: r.top + r.height / 2 - y * 50,
    button: 0,
    pointerId: 1,
    pointerType: 'mouse',
    isPrimary: true,
  };
  canvas.dispatchEvent(new PointerEvent('pointerdown', { ...init, buttons: 1 }));
  canvas.dispatchEvent(new PointerEvent('pointerup', { ...init, buttons: 0 }));
}

export async function runGeometrySelfTest(): Promise<GeometrySelfTestResult> {
  const checks: GeometrySelfTestResult['checks'] = {};
  const result: GeometrySelfTestResult = { ok: false, host: hostBridge() !== undefined, checks };
  const errors: string[] = [];
  const onError = (event: ErrorEvent) => errors.push(event.message);
  window.addEventListener('error', onError);
  const run = async (name: string, body: () => Promise<string>) => {
    try {
      checks[name] = { ok: true, detail: await body() };
    } catch (error) {
      checks[name] = { ok: false, detail: describeError(error) };
    }
  };
  try {
    const lang: Lang = document.documentElement.lang === 'ko' ? 'ko' : 'en';
    const t = messages(geometryTexts, lang);
    let canvas: Element | null = null;
    await run('open', async () => {
      await waitFor('the splash to go', () => !document.getElementById('splash'));
      const name = messages(toolsTexts, lang).geometry;
      const button = await waitFor('the Geometry button', () =>
        [...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === name),
      );
      button.click();
      canvas = await waitFor('the geometry canvas', () => document.querySelector(`svg[aria-label="${t.canvas}"]`));
      await waitFor('the canvas to be measured', () => canvas!.getBoundingClientRect().width > 100);
      const clear = [...document.querySelectorAll<HTMLButtonElement>('.geo-panel-foot button')].find(
        (b) => b.textContent === t.clear,
      );
      if (clear && !clear.disabled) clear.click();
      return 'the board is open';
    });
    if (!canvas) return result;
    const board = canvas as Element;
    await run('construct', async () => {
      await chooseTool('segment', t.groupTools(t.groups.line), t.toolNames.segment);
      clickBoard(board, 0, 0);
      clickBoard(board, 1, 1);
      await chooseTool('polygon', t.groupTools(t.groups.shape), t.toolNames.polygon);
      for (const [x, y] of [
        [-4, -2],
        [0, -2],
        [-4, 1],
        [-4, -2],
      ] as const)
        clickBoard(board, x, y);
      await chooseTool('midpoint', t.groupTools(t.groups.construct), t.toolNames.midpoint);
      clickBoard(board, -4, -2);
      clickBoard(board, 0, -2);
      const kinds = await waitFor(
        'the construction to be stored',
        () => {
          const k = stored()
            .map((o) => o.kind)
            .join(',');
          return k.endsWith('midpoint') ? k : null;
        },
        5000,
      ).catch(() => {
        const tool = document.querySelector('.geo-tool-button.active')?.textContent;
        throw new Error(
          `stored ${stored()
            .map((o) => `${o.kind} ${o.x ?? ''},${o.y ?? ''}`)
            .join('; ')}; tool ${tool}; hint ${document.querySelector('.geo-hint')?.textContent}`,
        );
      });
      if (kinds !== 'point,point,segment,point,point,point,polygon,midpoint') throw new Error(`stored ${kinds}`);
      const mid = stored().at(-1)!;
      return `segment, triangle and midpoint ${mid.name} stored`;
    });
    await run('labels', async () => {
      const texts = [...document.querySelectorAll('.geo-figure text')].map((el) => el.textContent);
      if (!texts.includes('√2')) throw new Error(`labels ${JSON.stringify(texts)}`);
      return 'the segment from (0, 0) to (1, 1) reads √2';
    });
    await run('svg', async () => {
      const exportButton = [...document.querySelectorAll<HTMLButtonElement>('.geo-toolbar button')].find(
        (b) => b.textContent === t.export,
      );
      if (!exportButton) throw new Error('no Export button');
      exportButton.click();
      const item = await waitFor('the SVG item', () =>
        [...document.querySelectorAll<HTMLButtonElement>('.geo-export button')].find((b) => b.textContent === 'SVG'),
      );
      const done = new Promise<CustomEvent>((resolve) =>
        window.addEventListener('vellumo:geometry-export', (e) => resolve(e as CustomEvent), { once: true }),
      );
      item.click();
      const outcome = (await Promise.race([done, sleep(60_000).then(() => null)]))?.detail as
        { kind: string; name?: string; result?: { outcome: string } } | undefined;
      if (!outcome) throw new Error('the export never finished');
      const want = result.host ? 'saved' : 'downloaded';
      if (outcome.kind !== 'saved' || outcome.name !== 'vellumo-figure.svg' || outcome.result?.outcome !== want)
        throw new Error(`export ${JSON.stringify(outcome)}`);
      return `vellumo-figure.svg ${want}`;
    });
    checks.errors = { ok: errors.length === 0, detail: errors.length ? errors.join('; ') : 'no page errors' };
  } finally {
    window.removeEventListener('error', onError);
  }
  result.ok = Object.values(checks).every((c) => c.ok);
  return result;
}

declare global {
  interface Window {
    __vellumoGeometrySelfTest?: GeometrySelfTestResult;
  }
}

export async function reportGeometrySelfTest(win: Window = window): Promise<GeometrySelfTestResult> {
  const result = await runGeometrySelfTest();
  const hold = Number(new URLSearchParams(win.location.search).get('hold') ?? 0);
  if (Number.isFinite(hold) && hold > 0) await sleep(Math.min(hold, 60) * 1000);
  return publishSelfTest(win, '__vellumoGeometrySelfTest', result);
}
