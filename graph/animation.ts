// Animations of the figure while one slider sweeps up and back: an animated GIF made
// by the core's encoder from frames the screen's own canvas painter draws, or a
// video recorded from that canvas by the platform's media recorder.
import { useRef, useState } from 'preact/hooks';
import type { FigureStyle } from './figure-settings';
import { errorText } from '../app/ui/error-text';
import { saveFile, type SaveOutcome } from '../app/ui/save-file';
import { paintScene, type StyleSource } from '../export/paint';
import { EXPORT_SAMPLE_STEP, exportBase, exportTheme, type FigureSource } from './figure-export';

/** Slider values per sweep: 31 give 60 GIF frames, 91 give 180 video frames (6 s at 30 per second). */
export const GIF_VALUES = 31;
export const VIDEO_VALUES = 91;
/** Hundredths of a second per GIF frame. */
export const GIF_DELAY = 6;
export const MAX_FRAME_WIDTH = 720;
export const VIDEO_FPS = 30;
export const VIDEO_BITS_PER_SECOND = 4_000_000;
/** Tried in this order; the first the platform records is used. */
export const VIDEO_FORMATS: readonly { mime: string; extension: string }[] = [
  { mime: 'video/mp4;codecs=avc1', extension: 'mp4' },
  { mime: 'video/mp4', extension: 'mp4' },
  { mime: 'video/webm;codecs=vp9', extension: 'webm' },
  { mime: 'video/webm', extension: 'webm' },
];

/** n values from min to max, then back down without repeating either end. */
export function animationValues(min: number, max: number, n: number): number[] {
  if (!(n >= 2)) return [min];
  const up = Array.from({ length: Math.floor(n) }, (_, i) => min + ((max - min) * i) / (Math.floor(n) - 1));
  return [...up, ...up.slice(1, -1).reverse()];
}

/** Frames are at most 720 px wide; the scene, built for the whole view, is scaled by k to fill them. */
export function frameSize(width: number, height: number): { k: number; width: number; height: number } {
  const k = width > 0 ? Math.min(1, MAX_FRAME_WIDTH / width) : 1;
  return { k, width: Math.max(1, Math.round(width * k)), height: Math.max(1, Math.round(height * k)) };
}

/** One slider's sweep: `at` sets its value in the worksheet the scenes are built from; `restore` puts its line back. */
export interface Sweep {
  name: string;
  min: number;
  max: number;
  at(value: number): void;
  restore(): void;
}

/** The slider calls of the core's worksheet object. */
interface SliderWorksheet {
  setValue(name: string, x: number): string;
  set(id: string, source: string): string;
  definitions(): string;
}

function isSliderWorksheet(w: unknown): w is SliderWorksheet {
  const o = w as Partial<SliderWorksheet> | null;
  return !!o && typeof o.setValue === 'function' && typeof o.set === 'function' && typeof o.definitions === 'function';
}

/**
 * The sweep of slider `name` over the core's worksheet, or null when the worksheet has no
 * such line. The line's text is taken now and written back by `restore`, so the
 * worksheet ends as it was whatever happens in between.
 */
export function worksheetSweep(
  worksheet: unknown,
  slider: { name: string; min?: number; max?: number } | undefined,
): Sweep | null {
  if (!slider || !isSliderWorksheet(worksheet)) return null;
  let line: { id: string; source: string } | undefined;
  try {
    const defs = JSON.parse(worksheet.definitions()) as { id?: unknown; name?: unknown; source?: unknown }[];
    const d = Array.isArray(defs) ? defs.find((x) => x && x.name === slider.name) : undefined;
    if (d && typeof d.id === 'string' && typeof d.source === 'string') line = { id: d.id, source: d.source };
  } catch {
    return null;
  }
  if (!line) return null;
  const { id, source } = line;
  const min = Number.isFinite(slider.min) ? slider.min! : -10;
  const max = Number.isFinite(slider.max) && slider.max! > min ? slider.max! : min + 20;
  return {
    name: slider.name,
    min,
    max,
    at: (value) => {
      worksheet.setValue(slider.name, value);
    },
    restore: () => {
      worksheet.set(id, source);
    },
  };
}

/** The core's GIF encoder: RGBA frames in, file bytes or a message out. */
export type GifEncoder = (
  frames: Array<Uint8Array | Uint8ClampedArray>,
  width: number,
  height: number,
  delay: number,
) => { bytes?: Uint8Array; error?: string };

/** The encoder of a loaded core module, or null when the core was built without it. */
export function coreGifEncoder(module: unknown): GifEncoder | null {
  const m = module as { encodeGif?: GifEncoder } | null;
  return m && typeof m.encodeGif === 'function' ? (...args) => m.encodeGif!(...args) : null;
}

function styleSource(source: FigureSource): StyleSource {
  return source.styles ?? getComputedStyle(document.documentElement);
}

/** A canvas that paints frames of `source` at the frame size of its view. */
function framePainter(source: FigureSource) {
  const options = { ...source.options, sampleStep: EXPORT_SAMPLE_STEP };
  let canvas: HTMLCanvasElement | null = null;
  let ctx: CanvasRenderingContext2D | null = null;
  let size = { k: 1, width: 1, height: 1 };
  const paint = () => {
    const scene = source.build(options);
    try {
      if (!canvas) {
        size = frameSize(scene.data.width, scene.data.height);
        canvas = document.createElement('canvas');
        canvas.width = size.width;
        canvas.height = size.height;
        ctx = canvas.getContext('2d', { willReadFrequently: true });
      }
      if (!ctx) throw new Error('no canvas');
      const theme = exportTheme(scene.data.style === 'exam', styleSource(source));
      // Frames have no pictures under them and never a transparent background.
      const background = theme.background ?? '#ffffff';
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.fillStyle = background;
      ctx.fillRect(0, 0, size.width, size.height);
      ctx.setTransform(size.k, 0, 0, size.k, 0, 0);
      paintScene(ctx, scene.data, { ...theme, background });
    } finally {
      scene.release();
    }
    return { canvas: canvas!, ctx: ctx!, size };
  };
  return paint;
}

const nextTurn = () => new Promise<void>((resolve) => setTimeout(resolve, 0));
const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, Math.max(0, ms)));

/** Paints the sweep's frames, encodes them as a looping GIF and saves "{base}.gif". */
export async function exportGif(
  sweep: Sweep,
  source: FigureSource,
  base: string,
  progress: (pct: number) => void,
  encode: GifEncoder,
): Promise<SaveOutcome> {
  const values = animationValues(sweep.min, sweep.max, GIF_VALUES);
  const paint = framePainter(source);
  const frames: Uint8Array[] = [];
  let size = { width: 1, height: 1 };
  try {
    for (let i = 0; i < values.length; i++) {
      sweep.at(values[i]!);
      const frame = paint();
      size = frame.size;
      // A copy: the canvas' pixels are reused for the next frame.
      frames.push(new Uint8Array(frame.ctx.getImageData(0, 0, size.width, size.height).data));
      progress(Math.round((80 * (i + 1)) / values.length));
      await nextTurn();
    }
  } finally {
    sweep.restore();
  }
  const gif = encode(frames, size.width, size.height, GIF_DELAY);
  if (!gif.bytes) throw new Error(gif.error ?? 'GIF failed');
  progress(100);
  return saveFile(`${base}.gif`, 'image/gif', gif.bytes);
}

/** The first video format the platform can record from a canvas, or null. */
export function videoFormat(): { mime: string; extension: string } | null {
  if (typeof MediaRecorder === 'undefined' || typeof MediaRecorder.isTypeSupported !== 'function') return null;
  if (typeof HTMLCanvasElement === 'undefined' || typeof HTMLCanvasElement.prototype.captureStream !== 'function')
    return null;
  return VIDEO_FORMATS.find((f) => MediaRecorder.isTypeSupported(f.mime)) ?? null;
}

/** Records the sweep from the frame canvas at 30 frames per second and saves "{base}.{mp4|webm}". */
export async function exportVideo(
  sweep: Sweep,
  source: FigureSource,
  base: string,
  progress: (pct: number) => void,
): Promise<SaveOutcome> {
  const format = videoFormat();
  if (!format) throw new Error('no video');
  const values = animationValues(sweep.min, sweep.max, VIDEO_VALUES);
  const paint = framePainter(source);
  const chunks: Blob[] = [];
  let stream: MediaStream | null = null;
  let recorder: MediaRecorder | null = null;
  let stopped: Promise<void> = Promise.resolve();
  try {
    sweep.at(values[0]!);
    const { canvas } = paint();
    stream = canvas.captureStream(VIDEO_FPS);
    recorder = new MediaRecorder(stream, { mimeType: format.mime, videoBitsPerSecond: VIDEO_BITS_PER_SECOND });
    const rec = recorder;
    rec.ondataavailable = (e) => {
      if (e.data && e.data.size > 0) chunks.push(e.data);
    };
    stopped = new Promise((resolve) => rec.addEventListener('stop', () => resolve(), { once: true }));
    rec.start();
    const t0 = performance.now();
    for (let i = 0; i < values.length; i++) {
      await sleep(t0 + (i * 1000) / VIDEO_FPS - performance.now());
      sweep.at(values[i]!);
      paint();
      progress(Math.round((100 * (i + 1)) / values.length));
    }
    await sleep(100);
  } finally {
    if (recorder && recorder.state !== 'inactive') recorder.stop();
    else stopped = Promise.resolve();
    stream?.getTracks().forEach((track) => track.stop());
    sweep.restore();
  }
  await stopped;
  const type = format.mime.split(';')[0]!;
  const bytes = new Uint8Array(await new Blob(chunks, { type }).arrayBuffer());
  return saveFile(`${base}.${format.extension}`, type, bytes);
}

export type AnimationKind = 'gif' | 'video';

export interface AnimationState {
  progress: { kind: AnimationKind; pct: number } | null;
  /** The last video run failed: the panel says so until the next run. */
  videoFailed: boolean;
  canVideo: boolean;
  /** The GIF button's text. */
  gifLabel: string;
  run(kind: AnimationKind, slider: string): void;
}

export interface AnimationSetup {
  sweep: (name: string) => Sweep | null;
  source: () => FigureSource | null;
  encode: GifEncoder | null;
  style: FigureStyle;
  gifLabel: string;
  /** The outcome of a finished run, for a notice. */
  onDone: (name: string, outcome: SaveOutcome) => void;
}

/** The animation controls' state: one run at a time, with its progress. */
export function useAnimationExport(setup: AnimationSetup): AnimationState {
  const [progress, setProgress] = useState<AnimationState['progress']>(null);
  const [videoFailed, setVideoFailed] = useState(false);
  const [canVideo] = useState(() => videoFormat() !== null);
  const running = useRef(false);
  const run = (kind: AnimationKind, slider: string) => {
    if (running.current) return;
    const sweep = setup.sweep(slider);
    const source = setup.source();
    if (!sweep || !source) return;
    running.current = true;
    const base = `${exportBase(setup.style)}-${sweep.name}`;
    setVideoFailed(false);
    setProgress({ kind, pct: 0 });
    const report = (pct: number) => setProgress({ kind, pct });
    const job =
      kind === 'gif'
        ? setup.encode
          ? exportGif(sweep, source, base, report, setup.encode)
          : Promise.reject(new Error('GIF failed'))
        : exportVideo(sweep, source, base, report);
    const name = kind === 'gif' ? `${base}.gif` : `${base}.${videoFormat()?.extension ?? 'webm'}`;
    job
      .then((outcome) => setup.onDone(name, outcome))
      .catch((error: unknown) => {
        if (kind === 'video') setVideoFailed(true);
        else setup.onDone(name, { outcome: 'failed', error: errorText(error) });
      })
      .finally(() => {
        running.current = false;
        setProgress(null);
      });
  };
  return { progress, videoFailed, canVideo, gifLabel: setup.gifLabel, run };
}
