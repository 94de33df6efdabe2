// Pictures on the stage: the frame and handles of the selected picture, dragging
// it (move, resize, turn), dropping image files, and the underlay painter that
// draws every picture under the graph.
import type { RefObject } from 'preact';
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { mainTexts } from '../app/ui/tables/main';
import { useTexts } from '../app/ui/texts';
import type { Underlay } from '../export/paint';
import {
  dragPicture,
  firstImageFile,
  importImage,
  loadPictures,
  paintPictures,
  pictureFrame,
  PictureImages,
  placePicture,
  savePictures,
  toPictureFrame,
  type Corner,
  type ImportedImage,
  type Picture,
  type PictureDrag,
} from './pictures';
import { toWorld, type Viewport } from './viewport';

export type PicturesUpdate = (update: (pictures: readonly Picture[]) => readonly Picture[]) => void;

/** Places an imported image on the graph (at a world point, or the view centre). */
export type PlacePicture = (image: ImportedImage, at?: { x: number; y: number }) => void;

export const NO_PICTURES: readonly Picture[] = [];

const STORE_DELAY_MS = 200;

/**
 * The picture list, read from the local store once and written back after
 * changes. A drag changes the list on every pointer move; the write waits for a
 * short pause (and is done at once when the page goes away) so that megabytes of
 * image data are not copied dozens of times a second.
 */
export function useStoredPictures(): [readonly Picture[], PicturesUpdate] {
  const [pictures, setList] = useState<readonly Picture[]>(() => loadPictures());
  const pending = useRef<readonly Picture[] | null>(null);
  const update: PicturesUpdate = useMemo(() => (change) => setList((list) => change(list)), []);
  useEffect(() => {
    const flush = () => {
      if (pending.current) savePictures(pending.current);
      pending.current = null;
    };
    window.addEventListener('pagehide', flush);
    return () => {
      window.removeEventListener('pagehide', flush);
      flush();
    };
  }, []);
  const first = useRef(true);
  useEffect(() => {
    if (first.current) {
      first.current = false;
      return;
    }
    pending.current = pictures;
    const timer = setTimeout(() => {
      if (pending.current) savePictures(pending.current);
      pending.current = null;
    }, STORE_DELAY_MS);
    return () => clearTimeout(timer);
  }, [pictures]);
  return [pictures, update];
}

/** The underlay painter for the view: repaints are asked for when an image finishes loading. */
export function usePictureUnderlay(pictures: readonly Picture[]): {
  key: number;
  underlay: (view: Viewport) => Underlay;
} {
  const [key, setKey] = useState(0);
  const images = useMemo(() => new PictureImages(() => setKey((n) => n + 1)), []);
  useEffect(() => images.keepOnly(pictures), [pictures]);
  return {
    key,
    underlay: (view) => (ctx) => paintPictures(ctx, pictures, view, (src) => images.get(src)),
  };
}

interface Props {
  stage: RefObject<HTMLElement | null>;
  view: Viewport;
  /** Pictures are manipulated only on the interactive graph with the select tool. */
  active: boolean;
  pictures: readonly Picture[];
  setPictures: PicturesUpdate;
  picSel: string | null;
  onPicSel: (id: string | null) => void;
  placeRef?: { current: PlacePicture | null };
  /** The view's own click, for a press on the picture that did not move. */
  onClick: (p: { x: number; y: number }, shift: boolean, touch: boolean) => void;
}

const CORNERS: Corner[] = ['nw', 'ne', 'se', 'sw'];
const ARM_PX = 24;
const SLOP_PX = 4;

interface Active extends PictureDrag {
  pointer: number;
  px: number;
  py: number;
  moved: boolean;
  touch: boolean;
}

export function PictureLayer({
  stage,
  view,
  active,
  pictures,
  setPictures,
  picSel,
  onPicSel,
  placeRef,
  onClick,
}: Props) {
  const t = useTexts(mainTexts);
  const drag = useRef<Active | null>(null);
  const live = useRef({ view, active, pictures, picSel, onClick, setPictures, onPicSel });
  live.current = { view, active, pictures, picSel, onClick, setPictures, onPicSel };

  const place: PlacePicture = (image, at) => {
    const p = placePicture(image, live.current.view, at);
    live.current.setPictures((list) => [...list, p]);
    live.current.onPicSel(p.id);
  };
  if (placeRef) placeRef.current = place;
  useEffect(
    () => () => {
      if (placeRef?.current === place) placeRef.current = null;
    },
    [],
  );

  const local = (event: { clientX: number; clientY: number }) => {
    const rect = stage.current?.getBoundingClientRect();
    return { x: event.clientX - (rect?.left ?? 0), y: event.clientY - (rect?.top ?? 0) };
  };

  const begin = (event: PointerEvent, mode: PictureDrag['mode'], start: Picture, target: Element) => {
    const p = local(event);
    const w = toWorld(live.current.view, p.x, p.y);
    drag.current = {
      mode,
      start,
      x0: w.x,
      y0: w.y,
      pointer: event.pointerId,
      px: p.x,
      py: p.y,
      moved: mode !== 'move',
      touch: event.pointerType === 'touch',
    };
    try {
      target.setPointerCapture(event.pointerId);
    } catch {
      // without capture the drag still follows while the pointer stays over the stage
    }
  };

  const move = (event: PointerEvent): boolean => {
    const d = drag.current;
    if (!d || d.pointer !== event.pointerId) return false;
    const p = local(event);
    if (!d.moved && Math.hypot(p.x - d.px, p.y - d.py) <= SLOP_PX) return true;
    d.moved = true;
    const v = live.current.view;
    const w = toWorld(v, p.x, p.y);
    const next = dragPicture(d, w.x, w.y, event.shiftKey, v.scale);
    live.current.setPictures((list) =>
      list.map((q) =>
        q.id === next.id ? { ...q, cx: next.cx, cy: next.cy, w: next.w, h: next.h, angle: next.angle } : q,
      ),
    );
    return true;
  };

  const end = (event: PointerEvent, cancelled: boolean): boolean => {
    const d = drag.current;
    if (!d || d.pointer !== event.pointerId) return false;
    drag.current = null;
    if (!d.moved && !cancelled) live.current.onClick(local(event), event.shiftKey, d.touch);
    return true;
  };

  // The stage's own events: a press inside the selected picture moves it, files can be dropped, keys remove it.
  useEffect(() => {
    const el = stage.current;
    if (!el) return;
    const onDown = (event: PointerEvent) => {
      const { active: on, pictures: list, picSel: sel, view: v } = live.current;
      if (!on || !sel || event.button !== 0 || !event.isPrimary) return;
      const pic = list.find((p) => p.id === sel);
      if (!pic) return;
      const p = local(event);
      const w = toWorld(v, p.x, p.y);
      const { lx, ly } = toPictureFrame(pic, w.x, w.y);
      if (Math.abs(lx) > pic.w / 2 || Math.abs(ly) > pic.h / 2) return;
      event.stopPropagation();
      el.focus({ preventScroll: true });
      begin(event, 'move', pic, el);
    };
    const onMove = (event: PointerEvent) => {
      if (move(event)) event.stopPropagation();
    };
    const onUp = (event: PointerEvent) => {
      if (end(event, event.type === 'pointercancel')) event.stopPropagation();
    };
    const onKey = (event: KeyboardEvent) => {
      const { picSel: sel } = live.current;
      if (!sel) return;
      if (event.key === 'Delete' || event.key === 'Backspace') {
        event.preventDefault();
        event.stopPropagation();
        live.current.setPictures((list) => list.filter((p) => p.id !== sel));
        live.current.onPicSel(null);
      } else if (event.key === 'Escape') {
        live.current.onPicSel(null);
      }
    };
    const onDragOver = (event: DragEvent) => {
      if (!event.dataTransfer || ![...event.dataTransfer.types].includes('Files')) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = 'copy';
    };
    const onDrop = (event: DragEvent) => {
      const file = firstImageFile(event.dataTransfer?.files);
      if (!event.dataTransfer || ![...event.dataTransfer.types].includes('Files')) return;
      event.preventDefault();
      if (!file) return;
      const p = local(event);
      const at = toWorld(live.current.view, p.x, p.y);
      void importImage(file).then((image) => {
        if (image) place(image, at);
      });
    };
    el.addEventListener('pointerdown', onDown, true);
    el.addEventListener('pointermove', onMove, true);
    el.addEventListener('pointerup', onUp, true);
    el.addEventListener('pointercancel', onUp, true);
    el.addEventListener('keydown', onKey, true);
    el.addEventListener('dragover', onDragOver);
    el.addEventListener('drop', onDrop);
    return () => {
      el.removeEventListener('pointerdown', onDown, true);
      el.removeEventListener('pointermove', onMove, true);
      el.removeEventListener('pointerup', onUp, true);
      el.removeEventListener('pointercancel', onUp, true);
      el.removeEventListener('keydown', onKey, true);
      el.removeEventListener('dragover', onDragOver);
      el.removeEventListener('drop', onDrop);
    };
  }, [stage.current]);

  const selected = active ? pictures.find((p) => p.id === picSel) : undefined;
  if (!selected || view.width <= 0) return null;
  const f = pictureFrame(selected, view);
  const handle = (mode: PictureDrag['mode']) => ({
    onPointerDown: (event: PointerEvent) => {
      if (event.button !== 0) return;
      event.stopPropagation();
      event.preventDefault();
      begin(event, mode, selected, event.currentTarget as Element);
    },
    onPointerMove: (event: PointerEvent) => move(event),
    onPointerUp: (event: PointerEvent) => end(event, false),
    onPointerCancel: (event: PointerEvent) => end(event, true),
  });
  const corner = (c: Corner) => ({
    x: (c.includes('w') ? -1 : 1) * (f.pw / 2),
    y: (c.includes('n') ? -1 : 1) * (f.ph / 2),
  });
  return (
    <svg class="picture-layer" width={view.width} height={view.height} aria-hidden="true">
      <g transform={`translate(${f.px} ${f.py}) rotate(${f.deg})`} data-picture={selected.id}>
        <title>{t.pictureHint}</title>
        <rect class="picture-frame" x={-f.pw / 2} y={-f.ph / 2} width={f.pw} height={f.ph} {...handle('move')} />
        <line class="picture-arm" x1={0} y1={-f.ph / 2} x2={0} y2={-f.ph / 2 - ARM_PX} />
        <circle
          class="picture-handle picture-turn"
          data-handle="turn"
          cx={0}
          cy={-f.ph / 2 - ARM_PX}
          r={6}
          {...handle('turn')}
        />
        {CORNERS.map((c) => {
          const at = corner(c);
          return (
            <rect
              key={c}
              class={`picture-handle picture-${c}`}
              data-handle={c}
              x={at.x - 5}
              y={at.y - 5}
              width={10}
              height={10}
              {...handle(c)}
            />
          );
        })}
      </g>
    </svg>
  );
}
