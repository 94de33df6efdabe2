// 3D self-test, run when the address carries `selftest=3d`: mounts the 3D view on the page
// and reports whether it draws (the canvas holds more than its background) or says that 3D
// cannot be shown. Either passes; a stage with neither, a blank one, fails. The desktop host
// gets the result through its bridge, browser tests read it from the window.
import { h, render } from 'preact';
import { hostBridge } from './ui/host-bridge';
import { messages } from './ui/messages';
import { describeError, publishSelfTest } from './self-test';
import { mainTexts } from './ui/tables/main';

export interface View3DSelfTestResult {
  ok: boolean;
  host: boolean;
  /** "drawn", "no3d" or "blank". */
  outcome: string;
  detail: string;
}

declare global {
  interface Window {
    __vellumo3dSelfTest?: View3DSelfTestResult;
  }
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** How many pixels of the canvas differ clearly from its corner (the background). */
function inked(canvas: HTMLCanvasElement): number {
  const copy = document.createElement('canvas');
  copy.width = canvas.width;
  copy.height = canvas.height;
  const ctx = copy.getContext('2d');
  if (!ctx || copy.width === 0 || copy.height === 0) return 0;
  ctx.drawImage(canvas, 0, 0);
  const data = ctx.getImageData(0, 0, copy.width, copy.height).data;
  let n = 0;
  for (let i = 0; i < data.length; i += 4)
    if (Math.abs(data[i]! - data[0]!) + Math.abs(data[i + 1]! - data[1]!) + Math.abs(data[i + 2]! - data[2]!) > 60) n++;
  return n;
}

async function run(): Promise<View3DSelfTestResult> {
  const host = hostBridge() !== undefined;
  const t = messages(mainTexts, 'en');
  const box = document.createElement('div');
  box.style.cssText = 'position:fixed;left:0;top:0;width:480px;height:360px;z-index:10000;background:#fff';
  document.body.append(box);
  try {
    const { Graph3D } = await import('../graph/three/View3D');
    render(
      h(Graph3D, {
        module: null,
        worksheet: null,
        revision: 0,
        items: [],
        seriesOf: () => 0,
        t,
        onInsert: () => {},
        api: { current: null },
        examplesLabel: 'Examples',
      }),
      box,
    );
    for (let i = 0; i < 50; i++) {
      await sleep(100);
      if (box.textContent?.includes(t.no3d)) return { ok: true, host, outcome: 'no3d', detail: t.no3d };
      const canvas = box.querySelector<HTMLCanvasElement>('.view3d-canvas');
      if (canvas && canvas.width > 0) {
        const n = inked(canvas);
        // The grid and the axes are drawn even without a surface.
        if (n > 200)
          return {
            ok: true,
            host,
            outcome: 'drawn',
            detail: `${n} pixels drawn on ${canvas.width} x ${canvas.height}`,
          };
      }
    }
    return { ok: false, host, outcome: 'blank', detail: 'neither a drawing nor the message after 5 s' };
  } catch (error) {
    return { ok: false, host, outcome: 'blank', detail: describeError(error) };
  } finally {
    render(null, box);
    box.remove();
  }
}

export async function report3dSelfTest(win: Window = window): Promise<View3DSelfTestResult> {
  const result = await run();
  return publishSelfTest(win, '__vellumo3dSelfTest', result);
}
