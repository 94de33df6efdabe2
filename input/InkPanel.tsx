// Drawing and photo input: one line of math written on a pad or read from a
// photo by the core's recogniser, shown in an editable field and added to the
// worksheet as a line. Nothing leaves the device.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { EngineText } from '../engine/text';
import { engineMessage, errorText } from '../app/ui/error-text';
import { useLang, useTexts } from '../app/ui/texts';
import { inkTexts } from '../app/ui/tables/ink';
import { MathField } from '../app/ui/MathField';
import { Segmented } from '../app/ui/Segmented';
import type { InputCore, Recognition, Stroke } from './input-core';
import { ensurePhotoTemplates } from './photo-templates';

export interface InkPanelProps {
  core: InputCore;
  engine: EngineText | null;
  onAdd: (text: string) => void;
}

/** Handwriting is read this long after the last change of the strokes. */
export const STROKE_DELAY_MS = 250;
/** A photo or a new selection is read this long after it arrives. */
export const PHOTO_DELAY_MS = 30;
/** Photos are held at most this many pixels on their longer side. */
export const PHOTO_MAX_SIDE = 1200;

type Mode = 'draw' | 'photo';

export function InkPanel({ core, engine, onAdd }: InkPanelProps) {
  const t = useTexts(inkTexts);
  const lang = useLang();
  const [mode, setMode] = useState<Mode>('draw');
  const [text, setText] = useState('');
  // A failure of the recogniser, shown until the next reading.
  const [fault, setFault] = useState<string | null>(null);
  const check = useMemo((): { text: string; ok: boolean; error?: string } | null => {
    if (!text.trim()) return null;
    try {
      return core.checkLine(text);
    } catch (error) {
      return { text, ok: false, error: errorText(error) };
    }
  }, [core, text]);
  const add = () => {
    if (!check?.ok) return;
    onAdd(check.text);
  };
  const onRecognised = useCallback((r: Recognition | null) => {
    setFault(null);
    setText(r?.text ?? '');
  }, []);
  const onFault = useCallback((error: unknown) => setFault(errorText(error)), []);

  return (
    <section id="ink-panel" class="ink-panel" aria-label={t.open}>
      <Segmented
        label={t.modes}
        value={mode}
        options={[
          ['draw', t.draw],
          ['photo', t.photo],
        ]}
        onChange={setMode}
      />
      {mode === 'draw' ? (
        <DrawPad core={core} onRecognised={onRecognised} onFault={onFault} />
      ) : (
        <PhotoReader core={core} onRecognised={onRecognised} onFault={onFault} />
      )}
      {fault !== null && (
        <p class="ink-bad" role="alert">
          {engineMessage(fault, lang)}
        </p>
      )}
      <div class="ink-result">
        <span class="input-aid-label" id="ink-result-label">
          {t.result}
        </span>
        <div class={check && !check.ok ? 'ink-result-field invalid' : 'ink-result-field'}>
          <MathField
            id="ink-result"
            value={text}
            engine={engine}
            label={t.result}
            invalid={!!check && !check.ok}
            describedBy="ink-status"
            fieldRef={noRef}
            onText={(_id, next) => setText(next)}
            onAction={(_id, action) => {
              if (action === 'enter') add();
            }}
          />
        </div>
        <p id="ink-status" class={check && !check.ok ? 'ink-status ink-bad' : 'ink-status muted'} aria-live="polite">
          {!check ? t.nothing : check.ok ? t.check : check.error ? engineMessage(check.error, lang) : t.unreadable}
        </p>
        <button type="button" class="bar-button" disabled={!check?.ok} onClick={add}>
          {t.add}
        </button>
      </div>
      <p class="ink-footer muted">{t.stays}</p>
    </section>
  );
}

function noRef() {}

// ------------------------------------------------------------------ drawing pad

function cssColour(el: Element, name: string, fallback: string): string {
  return getComputedStyle(el).getPropertyValue(name).trim() || fallback;
}

/** What the drawing pad and the photo reader are given: the core, and where a result or a fault goes. */
interface ReaderProps {
  core: InputCore;
  onRecognised: (r: Recognition | null) => void;
  onFault: (error: unknown) => void;
}

function DrawPad({ core, onRecognised, onFault }: ReaderProps) {
  const t = useTexts(inkTexts);
  const canvas = useRef<HTMLCanvasElement>(null);
  const strokes = useRef<Stroke[]>([]);
  const current = useRef<{ id: number; stroke: Stroke } | null>(null);
  const [count, setCount] = useState(0);
  const [revision, setRevision] = useState(0);

  const paint = useCallback(() => {
    const el = canvas.current;
    if (!el) return;
    const box = el.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(box.width * ratio));
    const h = Math.max(1, Math.round(box.height * ratio));
    if (el.width !== w || el.height !== h) {
      el.width = w;
      el.height = h;
    }
    const g = el.getContext('2d');
    if (!g) return;
    g.setTransform(ratio, 0, 0, ratio, 0, 0);
    g.clearRect(0, 0, box.width, box.height);
    // The guide line where a line of writing sits.
    g.strokeStyle = cssColour(el, '--color-rule', cssColour(el, '--line', '#ccc'));
    g.lineWidth = 1;
    g.beginPath();
    const gy = Math.round(box.height * 0.68) + 0.5;
    g.moveTo(12, gy);
    g.lineTo(box.width - 12, gy);
    g.stroke();
    g.strokeStyle = cssColour(el, '--color-ink', '#000');
    g.lineWidth = 3;
    g.lineCap = 'round';
    g.lineJoin = 'round';
    const all = current.current ? [...strokes.current, current.current.stroke] : strokes.current;
    for (const s of all) {
      const [first, ...rest] = s;
      if (!first) continue;
      g.beginPath();
      g.moveTo(first[0], first[1]);
      // A tap is a dot: a piece too short to see as a line, drawn with round caps.
      if (rest.length === 0) g.lineTo(first[0] + 0.1, first[1]);
      for (const [x, y] of rest) g.lineTo(x, y);
      g.stroke();
    }
  }, []);

  useLayoutEffect(() => {
    paint();
    const el = canvas.current;
    if (!el || typeof ResizeObserver !== 'function') return undefined;
    const observer = new ResizeObserver(() => paint());
    observer.observe(el);
    return () => observer.disconnect();
  }, [paint]);

  // Recognition waits for a pause in the writing.
  useEffect(() => {
    const timer = setTimeout(() => {
      if (strokes.current.length === 0) {
        onRecognised(null);
        return;
      }
      try {
        onRecognised(core.recogniseStrokes(strokes.current));
      } catch (error) {
        onFault(error);
      }
    }, STROKE_DELAY_MS);
    return () => clearTimeout(timer);
  }, [revision, core, onRecognised, onFault]);

  const changed = () => {
    setCount(strokes.current.length);
    setRevision((r) => r + 1);
    paint();
  };
  const point = (e: PointerEvent): [number, number] => {
    const box = canvas.current!.getBoundingClientRect();
    return [e.clientX - box.left, e.clientY - box.top];
  };

  return (
    <div class="ink-draw">
      <canvas
        ref={canvas}
        class="ink-pad"
        role="img"
        aria-label={t.pad}
        onPointerDown={(e) => {
          if (e.button !== 0 && e.pointerType === 'mouse') return;
          e.preventDefault();
          canvas.current?.setPointerCapture(e.pointerId);
          current.current = { id: e.pointerId, stroke: [point(e)] };
          paint();
        }}
        onPointerMove={(e) => {
          const c = current.current;
          if (!c || c.id !== e.pointerId) return;
          const events = typeof e.getCoalescedEvents === 'function' ? e.getCoalescedEvents() : [];
          for (const ev of events.length > 0 ? events : [e]) c.stroke.push(point(ev));
          paint();
        }}
        onPointerUp={(e) => {
          const c = current.current;
          if (!c || c.id !== e.pointerId) return;
          current.current = null;
          strokes.current = [...strokes.current, c.stroke];
          changed();
        }}
        onPointerCancel={(e) => {
          if (current.current?.id !== e.pointerId) return;
          current.current = null;
          paint();
        }}
      />
      <p class="ink-hint muted">{t.padHint}</p>
      <div class="ink-buttons">
        <button
          type="button"
          class="bar-button"
          disabled={count === 0}
          onClick={() => {
            strokes.current = strokes.current.slice(0, -1);
            changed();
          }}
        >
          {t.undo}
        </button>
        <button
          type="button"
          class="bar-button"
          disabled={count === 0}
          onClick={() => {
            strokes.current = [];
            changed();
          }}
        >
          {t.clear}
        </button>
      </div>
    </div>
  );
}

// ------------------------------------------------------------------ photo

interface Photo {
  pixels: ImageData;
  bitmap: HTMLCanvasElement;
}

type Selection = [number, number, number, number];

/** The selection that restricts reading: wider and taller than 12 px, else none. */
export function readingBox(selection: Selection | null): Selection | null {
  if (!selection) return null;
  const [x0, y0, x1, y1] = selection;
  return Math.abs(x1 - x0) > 12 && Math.abs(y1 - y0) > 12 ? selection : null;
}

/** Pictures that createImageBitmap will not take (SVG files) go through an image element. */
async function decodeImage(
  file: Blob,
): Promise<{ source: CanvasImageSource; width: number; height: number; close?: () => void }> {
  try {
    const bitmap = await createImageBitmap(file);
    return { source: bitmap, width: bitmap.width, height: bitmap.height, close: () => bitmap.close() };
  } catch {
    const url = URL.createObjectURL(file);
    try {
      const img = new Image();
      img.src = url;
      await img.decode();
      if (!img.naturalWidth || !img.naturalHeight) throw new Error('no size');
      return { source: img, width: img.naturalWidth, height: img.naturalHeight };
    } finally {
      URL.revokeObjectURL(url);
    }
  }
}

async function decodePhoto(file: Blob): Promise<Photo> {
  const image = await decodeImage(file);
  const scale = Math.min(1, PHOTO_MAX_SIDE / Math.max(image.width, image.height));
  const w = Math.max(1, Math.round(image.width * scale));
  const h = Math.max(1, Math.round(image.height * scale));
  const bitmap = document.createElement('canvas');
  bitmap.width = w;
  bitmap.height = h;
  const g = bitmap.getContext('2d', { willReadFrequently: true });
  if (!g) throw new Error('no canvas');
  g.drawImage(image.source, 0, 0, w, h);
  image.close?.();
  return { pixels: g.getImageData(0, 0, w, h), bitmap };
}

function PhotoReader({ core, onRecognised, onFault }: ReaderProps) {
  const t = useTexts(inkTexts);
  const [photo, setPhoto] = useState<Photo | null>(null);
  const [bad, setBad] = useState(false);
  const [selection, setSelection] = useState<Selection | null>(null);
  const [reading, setReading] = useState(false);
  const [symbols, setSymbols] = useState<Recognition['symbols']>([]);
  const preview = useRef<HTMLCanvasElement>(null);
  const drag = useRef<{ id: number; x: number; y: number } | null>(null);
  const request = useRef(0);
  const [ready, setReady] = useState(false);
  // The templates need the fonts; building them before the first photo keeps reading quick.
  useEffect(() => {
    let live = true;
    void ensurePhotoTemplates(core)
      .catch(() => 0)
      .then(() => live && setReady(true));
    return () => {
      live = false;
    };
  }, [core]);

  // Reading starts shortly after a new photo or selection; a newer request cancels the older one.
  const box = readingBox(selection);
  const boxKey = box ? box.join(',') : '';
  useEffect(() => {
    if (!photo) return undefined;
    const id = ++request.current;
    setReading(true);
    const timer = setTimeout(() => {
      void ensurePhotoTemplates(core)
        .catch(() => 0)
        .then(() => {
          if (id !== request.current) return;
          let r: Recognition | null = null;
          try {
            r = core.recognisePhoto(photo.pixels.data, photo.pixels.width, photo.pixels.height, box);
          } catch (error) {
            setReading(false);
            setSymbols([]);
            onFault(error);
            return;
          }
          setReading(false);
          setSymbols(r?.symbols ?? []);
          onRecognised(r);
        });
    }, PHOTO_DELAY_MS);
    return () => {
      clearTimeout(timer);
      if (request.current === id) setReading(false);
    };
    // The box is compared by its numbers.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [photo, boxKey, core, onRecognised]);

  // The preview: the photo, a scrim outside the selection, and the recognised symbols' boxes.
  useLayoutEffect(() => {
    const el = preview.current;
    if (!el || !photo) return;
    const { width: w, height: h } = photo.bitmap;
    el.width = w;
    el.height = h;
    const g = el.getContext('2d');
    if (!g) return;
    g.drawImage(photo.bitmap, 0, 0);
    const accent = cssColour(el, '--accent', '#2a6fdb');
    const lineWidth = Math.max(2, w / 400);
    if (selection) {
      const [x0, y0, x1, y1] = normalised(selection);
      g.fillStyle = 'rgba(0, 0, 0, 0.45)';
      g.fillRect(0, 0, w, h);
      g.drawImage(photo.bitmap, x0, y0, x1 - x0, y1 - y0, x0, y0, x1 - x0, y1 - y0);
      g.strokeStyle = accent;
      g.lineWidth = lineWidth;
      g.strokeRect(x0, y0, x1 - x0, y1 - y0);
    }
    g.globalAlpha = 0.7;
    g.strokeStyle = accent;
    g.lineWidth = lineWidth;
    for (const s of symbols) {
      const [x0, y0, x1, y1] = s.box;
      g.strokeRect(x0 - 2, y0 - 2, x1 - x0 + 4, y1 - y0 + 4);
    }
    g.globalAlpha = 1;
  }, [photo, selection, symbols]);

  const imagePoint = (e: PointerEvent): [number, number] => {
    const el = preview.current!;
    const r = el.getBoundingClientRect();
    const x = ((e.clientX - r.left) / Math.max(1, r.width)) * el.width;
    const y = ((e.clientY - r.top) / Math.max(1, r.height)) * el.height;
    return [Math.round(Math.min(el.width, Math.max(0, x))), Math.round(Math.min(el.height, Math.max(0, y)))];
  };

  return (
    <div class="ink-photo" data-ready={ready ? 'true' : undefined}>
      <label class="bar-button ink-choose">
        {t.choose}
        <input
          type="file"
          accept="image/*"
          capture="environment"
          class="visually-hidden"
          onChange={async (e) => {
            const input = e.target as HTMLInputElement;
            const file = input.files?.[0];
            input.value = '';
            if (!file) return;
            try {
              const next = await decodePhoto(file);
              setBad(false);
              setSelection(null);
              setSymbols([]);
              setPhoto(next);
            } catch {
              setBad(true);
            }
          }}
        />
      </label>
      <p class="ink-hint muted">{t.photoHint}</p>
      {bad && (
        <p class="ink-bad" role="alert">
          {t.badImage}
        </p>
      )}
      {photo && (
        <canvas
          ref={preview}
          class="ink-preview"
          role="img"
          aria-label={t.photoAlt}
          onPointerDown={(e) => {
            e.preventDefault();
            preview.current?.setPointerCapture(e.pointerId);
            const [x, y] = imagePoint(e);
            drag.current = { id: e.pointerId, x, y };
          }}
          onPointerMove={(e) => {
            const d = drag.current;
            if (!d || d.id !== e.pointerId) return;
            const [x, y] = imagePoint(e);
            setSelection([d.x, d.y, x, y]);
          }}
          onPointerUp={(e) => {
            const d = drag.current;
            if (!d || d.id !== e.pointerId) return;
            drag.current = null;
            const [x, y] = imagePoint(e);
            const next: Selection = [d.x, d.y, x, y];
            setSelection(readingBox(next) ? normalised(next) : null);
          }}
          onPointerCancel={() => {
            drag.current = null;
          }}
        />
      )}
      {reading && (
        <p class="ink-reading muted" aria-live="polite">
          {t.reading}
        </p>
      )}
    </div>
  );
}

function normalised([x0, y0, x1, y1]: Selection): Selection {
  return [Math.min(x0, x1), Math.min(y0, y1), Math.max(x0, x1), Math.max(y0, y1)];
}
