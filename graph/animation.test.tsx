// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { messages } from '../app/ui/messages';
import { mainTexts } from '../app/ui/tables/main';
import { mountPoint } from '../tests/support/mount';
import { animationValues, exportGif, frameSize, videoFormat, worksheetSweep, type AnimationState } from './animation';
import { copyFigure, type FigureSource } from './figure-export';
import { InfoPanel } from './InfoPanel';

describe('animation frames', () => {
  it.each([
    [0, 1, 3, [0, 0.5, 1, 0.5]],
    [-2, 2, 5, [-2, -1, 0, 1, 2, 1, 0, -1]],
    [3, 7, 2, [3, 7]],
    [5, 5, 1, [5]],
  ])('values(%d, %d, %d) run up and back without repeating the ends', (min, max, n, want) => {
    expect(animationValues(min, max, n)).toEqual(want);
  });

  it('31 values make the 60 GIF frames and 91 the 180 video frames', () => {
    expect(animationValues(-10, 10, 31)).toHaveLength(60);
    expect(animationValues(-10, 10, 91)).toHaveLength(180);
  });

  it.each([
    [1000, 750, { width: 720, height: 540 }],
    [600, 400, { width: 600, height: 400 }],
    [1441, 901, { width: 720, height: 450 }],
    [0, 0, { width: 1, height: 1 }],
  ])('a view %d × %d gives frames of %o', (w, h, want) => {
    expect(frameSize(w, h)).toMatchObject(want);
  });
});

/** A core worksheet that keeps line texts and records value changes. */
function fakeWorksheet() {
  const lines = new Map([['s1', 'a = 2 {a > 0}']]);
  const values: number[] = [];
  return {
    lines,
    values,
    definitions: () => JSON.stringify([{ id: 's1', name: 'a', mutable: true, source: lines.get('s1') }]),
    setValue: (name: string, x: number) => {
      values.push(x);
      lines.set('s1', `${name} = ${x}`);
      return '[]';
    },
    set: (id: string, source: string) => {
      lines.set(id, source);
      return '[]';
    },
  };
}

describe('sweeps', () => {
  it('set the slider and put its line back exactly as it was', () => {
    const ws = fakeWorksheet();
    const sweep = worksheetSweep(ws, { name: 'a', min: 0, max: 4 })!;
    sweep.at(3);
    expect(ws.lines.get('s1')).toBe('a = 3');
    sweep.restore();
    expect(ws.lines.get('s1')).toBe('a = 2 {a > 0}');
  });

  it('exist only for a slider the worksheet defines', () => {
    expect(worksheetSweep(fakeWorksheet(), { name: 'b' })).toBeNull();
    expect(worksheetSweep(null, { name: 'a' })).toBeNull();
    expect(worksheetSweep(fakeWorksheet(), undefined)).toBeNull();
  });

  it('restore the line when a frame fails, and pass the failure on', async () => {
    const ws = fakeWorksheet();
    const sweep = worksheetSweep(ws, { name: 'a', min: 0, max: 1 })!;
    const source = {
      build: () => {
        throw new Error('scene failed');
      },
      options: {},
      style: 'screen',
    } as unknown as FigureSource;
    const encode = vi.fn();
    await expect(exportGif(sweep, source, 'graph-a', () => {}, encode)).rejects.toThrow('scene failed');
    expect(ws.lines.get('s1')).toBe('a = 2 {a > 0}');
    expect(encode).not.toHaveBeenCalled();
  });
});

describe('copyFigure', () => {
  const OriginalItem = globalThis.ClipboardItem;
  afterEach(() => {
    globalThis.ClipboardItem = OriginalItem;
  });
  class Item {
    constructor(readonly items: Record<string, Blob>) {}
  }

  it.each([
    ['takes both', 'vector', 0, [['image/png', 'image/svg+xml']]],
    ['refuses SVG once', 'image', 1, [['image/png', 'image/svg+xml'], ['image/png']]],
  ])('a clipboard that %s gets the %s copy', async (_what, outcome, refusals, offered) => {
    globalThis.ClipboardItem = Item as unknown as typeof ClipboardItem;
    const seen: string[][] = [];
    let left = refusals;
    const clipboard = {
      write: async (items: ClipboardItem[]) => {
        seen.push(Object.keys((items[0] as unknown as Item).items));
        if (left-- > 0) throw new Error('refused');
      },
    };
    expect(await copyFigure(new Uint8Array([137, 80]), '<svg/>', clipboard)).toBe(outcome);
    expect(seen).toEqual(offered);
  });

  it('rejects when the clipboard refuses the image too, or there is none', async () => {
    globalThis.ClipboardItem = Item as unknown as typeof ClipboardItem;
    const refusing = { write: () => Promise.reject(new Error('refused')) };
    await expect(copyFigure(new Uint8Array([1]), '<svg/>', refusing)).rejects.toThrow('refused');
    await expect(copyFigure(new Uint8Array([1]), '<svg/>', null)).rejects.toThrow();
  });
});

describe('video format', () => {
  afterEach(() => vi.unstubAllGlobals());

  it('is none where the platform has no media recorder (the desktop host)', () => {
    vi.stubGlobal('MediaRecorder', undefined);
    expect(videoFormat()).toBeNull();
  });

  it('is the first of mp4 with avc1, mp4, webm with vp9 and webm that the recorder takes', () => {
    const supported = new Set(['video/webm;codecs=vp9', 'video/webm']);
    vi.stubGlobal('MediaRecorder', { isTypeSupported: (m: string) => supported.has(m) });
    HTMLCanvasElement.prototype.captureStream ??= (() => null) as never;
    expect(videoFormat()).toEqual({ mime: 'video/webm;codecs=vp9', extension: 'webm' });
  });
});

describe('animation section', () => {
  const t = messages(mainTexts, 'en');
  const dom = mountPoint();
  const mount = (animation: AnimationState, sliders = [{ name: 'a' }, { name: 'b' }]) =>
    act(() => {
      render(
        <InfoPanel
          line={null}
          swatch={undefined}
          explicit={false}
          points={[]}
          pinned={null}
          onPin={() => {}}
          onMark={() => {}}
          lineNumber={() => 1}
          complex={null}
          sliders={sliders}
          animated="b"
          onAnimated={() => {}}
          animation={animation}
        />,
        dom.el,
      );
    });
  const state = (over: Partial<AnimationState> = {}): AnimationState => ({
    progress: null,
    videoFailed: false,
    canVideo: true,
    gifLabel: 'GIF',
    run: vi.fn(),
    ...over,
  });
  const buttons = () => [...dom.el.querySelectorAll('.graph-info-animate button')] as HTMLButtonElement[];
  const status = () => dom.el.querySelector('[role="status"]')?.textContent;

  it('runs the chosen slider with GIF or Video', () => {
    const s = state();
    mount(s);
    expect(buttons().map((b) => b.textContent)).toEqual(['GIF', 'Video']);
    buttons()[0]!.click();
    buttons()[1]!.click();
    expect(s.run).toHaveBeenNthCalledWith(1, 'gif', 'b');
    expect(s.run).toHaveBeenNthCalledWith(2, 'video', 'b');
  });

  it('hides Video where nothing can record it', () => {
    mount(state({ canVideo: false }));
    expect(buttons().map((b) => b.textContent)).toEqual(['GIF']);
  });

  it.each([
    [{ progress: { kind: 'gif', pct: 40 } }, 'Making… 40%', true],
    [{ progress: { kind: 'video', pct: 7 } }, 'Recording… 7%', true],
    [{ videoFailed: true }, "This browser can't record video. Try the GIF.", false],
    [{}, '', false],
  ] as const)('shows %o as %s', (over, text, disabled) => {
    mount(state(over as Partial<AnimationState>));
    expect(status()).toBe(text);
    expect(buttons().every((b) => b.disabled === disabled)).toBe(true);
  });
});
