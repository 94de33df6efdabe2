// The input aids of the WebAssembly core: words to math, handwriting and photos.
// Each call answers JSON; an {error} answer becomes a thrown Error here.

export interface LineCheck {
  text: string;
  ok: boolean;
}

export interface RecognisedSymbol {
  label: string;
  /** Match distance; null when nothing matched. */
  cost: number | null;
  alternatives: string[];
  /** x0, y0, x1, y1 in pad pixels or image pixels. */
  box: [number, number, number, number];
}

export interface Recognition extends LineCheck {
  symbols: RecognisedSymbol[];
}

/** A point of the pad in layout pixels, y down. */
export type PadPoint = [number, number];
export type Stroke = PadPoint[];

interface InputModule {
  inputWordsToMath(text: string): string;
  inputCheckLine(text: string): string;
  inputRecogniseStrokes(strokesJson: string): string;
  inputSetPhotoGlyphs(labelsJson: string, rasters: Uint8Array, size: number): string;
  inputRecognisePhoto(
    rgba: Uint8Array | Uint8ClampedArray,
    width: number,
    height: number,
    selectionJson: string,
  ): string;
}

export interface InputCore {
  wordsToMath(text: string): LineCheck;
  checkLine(text: string): LineCheck;
  recogniseStrokes(strokes: readonly Stroke[]): Recognition;
  setPhotoGlyphs(labels: readonly string[], rasters: Uint8Array, size: number): number;
  recognisePhoto(
    rgba: Uint8Array | Uint8ClampedArray,
    width: number,
    height: number,
    selection: readonly number[] | null,
  ): Recognition;
}

function answer<T>(json: string): T {
  const value = JSON.parse(json) as T | { error: string };
  if (value && typeof value === 'object' && 'error' in value && typeof value.error === 'string')
    throw new Error(value.error);
  return value as T;
}

const cores = new WeakMap<object, InputCore>();

export function inputCore(module: unknown): InputCore {
  const m = module as Partial<InputModule> | null;
  if (!m || typeof m.inputWordsToMath !== 'function' || typeof m.inputRecogniseStrokes !== 'function') {
    throw new Error('The math engine was built without the input aids.');
  }
  const cached = cores.get(m);
  if (cached) return cached;
  const raw = m as InputModule;
  const core: InputCore = {
    wordsToMath: (text) => answer<LineCheck>(raw.inputWordsToMath(text)),
    checkLine: (text) => answer<LineCheck>(raw.inputCheckLine(text)),
    recogniseStrokes: (strokes) => answer<Recognition>(raw.inputRecogniseStrokes(JSON.stringify(strokes))),
    setPhotoGlyphs: (labels, rasters, size) =>
      answer<{ templates: number }>(raw.inputSetPhotoGlyphs(JSON.stringify(labels), rasters, size)).templates,
    recognisePhoto: (rgba, width, height, selection) =>
      answer<Recognition>(raw.inputRecognisePhoto(rgba, width, height, JSON.stringify(selection))),
  };
  cores.set(m, core);
  return core;
}
