// Study self-test: opens the study tool's worksheet over a small stored sheet, waits for the
// print preview, and presses "Print or save as PDF" as a person would. Run when the address
// carries `selftest=study`; the desktop host with its test print setting writes the PDF, and
// the result (the preview's page count) goes back through its bridge.
import { hostBridge } from './ui/host-bridge';
import { publishSelfTest } from './self-test';
import { writeJson, storeKeys, writeText } from './ui/local-store';
import { teachingTexts } from './ui/tables/teaching';
import { toolsTexts } from './ui/tables/tools';

export interface StudySelfTestResult {
  ok: boolean;
  host: boolean;
  pages: number;
  detail: string;
}

const SHEET = {
  title: 'Self-test sheet',
  columns: 2,
  problems: [
    {
      id: 'selft001',
      text: 'Find the derivative. $$\\frac{d}{dx}\\left(x^{3}\\right)$$',
      answer: '$3x^2$',
      points: 3,
      space: 4,
      figure: null,
    },
    {
      id: 'selft002',
      text: 'The graph of $y = x^2 - 1$ is shown.',
      answer: '$-1$',
      points: 4,
      space: 6,
      figure: {
        lines: ['y = x^2 - 1'],
        range: { xmin: -3, xmax: 3, ymin: -2, ymax: 4 },
        axes: true,
        axisNumbers: true,
        curveLabels: true,
        width: 0.8,
      },
    },
  ],
};

function until<T>(read: () => T | null | undefined, ms: number): Promise<T | null> {
  const started = performance.now();
  return new Promise((done) => {
    const poll = () => {
      const value = read();
      if (value) done(value);
      else if (performance.now() - started > ms) done(null);
      else setTimeout(poll, 50);
    };
    poll();
  });
}

function button(name: string): HTMLButtonElement | null {
  return (
    (Array.from(document.querySelectorAll('button')).find((b) => b.textContent?.trim() === name) as
      HTMLButtonElement | undefined) ?? null
  );
}

export async function runStudySelfTest(): Promise<StudySelfTestResult> {
  const host = hostBridge() !== undefined;
  writeJson(storeKeys.worksheet, SHEET);
  writeText(storeKeys.studyView, 'worksheet');
  const lang = document.documentElement.lang === 'ko' ? 'ko' : 'en';
  const study = await until(() => button(toolsTexts[lang].worksheet), 30_000);
  if (!study) return { ok: false, host, pages: 0, detail: 'no Study button in the top bar' };
  study.click();
  const first = await until(() => document.querySelector('.sheet-page'), 30_000);
  if (!first) return { ok: false, host, pages: 0, detail: 'the print preview never showed a page' };
  await document.fonts?.ready;
  await new Promise((r) => setTimeout(r, 300));
  const pages = document.querySelectorAll('.sheet-page').length;
  const figures = document.querySelectorAll('.sheet-page .sheet-figure-box svg').length;
  const print = button(teachingTexts[lang].print);
  if (!print) return { ok: false, host, pages, detail: 'no print button' };
  print.click();
  return { ok: pages >= 2 && figures === 1, host, pages, detail: `${pages} pages, ${figures} figure` };
}

export async function reportStudySelfTest(win: Window = window): Promise<StudySelfTestResult> {
  let result: StudySelfTestResult;
  try {
    result = await runStudySelfTest();
  } catch (error) {
    result = {
      ok: false,
      host: hostBridge() !== undefined,
      pages: 0,
      detail: error instanceof Error ? error.message : String(error),
    };
  }
  return publishSelfTest(win, '__vellumoStudySelfTest', result);
}
