// Images under the graph. A picture lives in world coordinates (centre, size,
// turn), so it pans and zooms with the graph. Everything here except the file
// import and the canvas drawing is plain geometry on records.
import { toScreenX, toScreenY, toWorld, type Viewport } from './viewport';

export interface Picture {
  id: string;
  /** The image as a data URL. */
  src: string;
  /** File name of the source image. */
  name: string;
  cx: number;
  cy: number;
  /** World size before turning. */
  w: number;
  h: number;
  /** Radians, counter-clockwise in world coordinates. */
  angle: number;
  /** 0 … 1. */
  opacity: number;
}

/** An image file turned into something a picture can show. */
export interface ImportedImage {
  src: string;
  /** Pixel size of the stored image. */
  w: number;
  h: number;
  name: string;
}

export const PICTURES_KEY = 'vellumo.graph.pictures';
export const MAX_PICTURES = 40;
/** A data URL longer than this is not kept: local storage holds only a few million characters per origin. */
export const MAX_SRC_LENGTH = 4_000_000;
const MAX_NAME_LENGTH = 200;
/** Largest centre coordinate and size, and the smallest size, that a stored picture keeps. */
export const MAX_COORD = 1e12;
export const MAX_SIZE = 1e12;
export const MIN_SIZE = 1e-12;
const LONGEST_SIDE = 1600;
const KEEP_BYTES = 400_000;

// Base64 image data only: drawn as images (an SVG's scripts never run in an image), never as documents.
const DATA_URL = /^data:image\/(png|jpeg|gif|webp|svg\+xml);base64,[A-Za-z0-9+/]+={0,2}$/;

export function isImageDataUrl(src: unknown): src is string {
  return typeof src === 'string' && src.length <= MAX_SRC_LENGTH && DATA_URL.test(src);
}

const ID_CHARS = '0123456789abcdefghijklmnopqrstuvwxyz';

export function newPictureId(): string {
  const bytes = new Uint8Array(8);
  crypto.getRandomValues(bytes);
  let id = '';
  for (const b of bytes) id += ID_CHARS[b % 36];
  return id;
}

export function roundSignificant(v: number, digits: number): number {
  if (!Number.isFinite(v) || v === 0) return v === 0 ? 0 : v;
  const r = Number(v.toPrecision(digits));
  return r === 0 ? 0 : r;
}

/** An angle brought into (−π, π]. */
export function normalAngle(a: number): number {
  if (!Number.isFinite(a)) return 0;
  const r = Math.atan2(Math.sin(a), Math.cos(a));
  // atan2 gives −π for a half turn reached from below; the stored range is (−π, π].
  return r <= -Math.PI ? Math.PI : r;
}

function finiteIn(v: unknown, limit: number): number | null {
  return typeof v === 'number' && Number.isFinite(v) && Math.abs(v) <= limit ? v : null;
}

function size(v: unknown): number | null {
  const n = finiteIn(v, MAX_SIZE);
  return n !== null && n >= MIN_SIZE ? n : null;
}

/**
 * Keeps what is sound of a stored list: entries must be objects with an image
 * data URL; broken numbers fall back to defaults, duplicate ids get new ones.
 */
export function checkPictures(value: unknown): Picture[] {
  if (!Array.isArray(value)) return [];
  const out: Picture[] = [];
  const ids = new Set<string>();
  for (const item of value) {
    if (out.length >= MAX_PICTURES) break;
    if (item === null || typeof item !== 'object' || Array.isArray(item)) continue;
    const r = item as Record<string, unknown>;
    if (!isImageDataUrl(r.src)) continue;
    let id = typeof r.id === 'string' && /^[0-9a-z]{1,32}$/.test(r.id) ? r.id : newPictureId();
    while (ids.has(id)) id = newPictureId();
    ids.add(id);
    const w = size(r.w) ?? 10;
    const h = size(r.h) ?? w;
    const opacity =
      typeof r.opacity === 'number' && Number.isFinite(r.opacity) ? Math.min(1, Math.max(0, r.opacity)) : 1;
    out.push({
      id,
      src: r.src,
      name: typeof r.name === 'string' ? r.name.slice(0, MAX_NAME_LENGTH) : '',
      cx: finiteIn(r.cx, MAX_COORD) ?? 0,
      cy: finiteIn(r.cy, MAX_COORD) ?? 0,
      w,
      h,
      angle: normalAngle(finiteIn(r.angle, 1e6) ?? 0),
      opacity,
    });
  }
  return out;
}

/** The window's store, or null where reaching it throws (storage refused by the browser). */
function windowStore(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

/** Reads the stored pictures; anything unreadable gives the empty list. */
export function loadPictures(storage: Pick<Storage, 'getItem'> | null = windowStore()): Picture[] {
  try {
    const text = storage?.getItem(PICTURES_KEY);
    return text ? checkPictures(JSON.parse(text)) : [];
  } catch {
    return [];
  }
}

/** Stores the list; a full or missing store is not an error the user can act on. */
export function savePictures(
  pictures: readonly Picture[],
  storage: Pick<Storage, 'setItem'> | null = windowStore(),
): void {
  try {
    storage?.setItem(PICTURES_KEY, JSON.stringify(pictures));
  } catch {
    // ignored: the pictures stay on screen and in the project
  }
}

/** Size an image is stored at: the longest side at most 1600 px. */
export function importSize(width: number, height: number): { w: number; h: number; k: number } {
  const k = Math.min(1, LONGEST_SIDE / Math.max(width, height));
  return { w: Math.max(1, Math.round(width * k)), h: Math.max(1, Math.round(height * k)), k };
}

/**
 * How an imported image is stored: unchanged when it is small enough and in a
 * format kept as is, else redrawn at `importSize` as JPEG (from a JPEG) or PNG.
 */
export function importPlan(
  type: string,
  bytes: number,
  width: number,
  height: number,
): { keep: true } | { keep: false; w: number; h: number; format: 'image/jpeg' | 'image/png' } {
  const { w, h, k } = importSize(width, height);
  // A drawing scales without loss, so it is kept as drawn at any size.
  if (type === 'image/svg+xml') return { keep: true };
  const kept = /^image\/(png|jpeg|gif|webp)$/.test(type);
  if (kept && k === 1 && bytes < KEEP_BYTES) return { keep: true };
  return { keep: false, w, h, format: type === 'image/jpeg' ? 'image/jpeg' : 'image/png' };
}

function readDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () =>
      typeof reader.result === 'string' ? resolve(reader.result) : reject(new Error('unreadable'));
    reader.onerror = () => reject(reader.error ?? new Error('unreadable'));
    reader.readAsDataURL(file);
  });
}

function decode(src: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const img = new Image();
    img.onload = () => resolve(img);
    img.onerror = () => reject(new Error('undecodable'));
    img.src = src;
  });
}

/** Turns an image file into a stored image, or null for anything that is not a readable image. */
export async function importImage(file: File): Promise<ImportedImage | null> {
  if (!file.type.startsWith('image/')) return null;
  try {
    const original = await readDataUrl(file);
    const img = await decode(original);
    const width = img.naturalWidth;
    const height = img.naturalHeight;
    if (!(width > 0 && height > 0)) return null;
    const plan = importPlan(file.type, file.size, width, height);
    const name = file.name.slice(0, MAX_NAME_LENGTH);
    if (plan.keep && isImageDataUrl(original)) return { src: original, w: width, h: height, name };
    // A drawing too large to keep as it is is kept as a picture of itself.
    if (plan.keep && file.type !== 'image/svg+xml') return null;
    const size = plan.keep ? importSize(width, height) : plan;
    // A detailed image can encode larger than the store keeps: then JPEG, then smaller.
    let { w, h } = size;
    let format: string = plan.keep ? 'image/png' : plan.format;
    for (let attempt = 0; attempt < 4; attempt++) {
      const canvas = document.createElement('canvas');
      canvas.width = w;
      canvas.height = h;
      const ctx = canvas.getContext('2d');
      if (!ctx) return null;
      ctx.drawImage(img, 0, 0, w, h);
      const src = canvas.toDataURL(format, 0.88);
      if (isImageDataUrl(src)) return { src, w, h, name };
      if (format === 'image/png') format = 'image/jpeg';
      else {
        w = Math.max(1, Math.round(w / 2));
        h = Math.max(1, Math.round(h / 2));
      }
    }
    return null;
  } catch {
    return null;
  }
}

/** Opens the file chooser for one image and imports it; null when nothing usable was chosen. */
export function pickImage(): Promise<ImportedImage | null> {
  return new Promise((resolve) => {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = 'image/*';
    input.hidden = true;
    input.dataset.picker = 'image';
    let settled = false;
    const finish = (value: ImportedImage | null) => {
      if (settled) return;
      settled = true;
      input.remove();
      resolve(value);
    };
    input.addEventListener('change', () => {
      const file = input.files?.[0];
      if (!file) finish(null);
      else void importImage(file).then(finish);
    });
    input.addEventListener('cancel', () => finish(null));
    document.body.append(input);
    input.click();
  });
}

/** First image file of a drop, if any. */
export function firstImageFile(files: FileList | readonly File[] | null | undefined): File | null {
  if (!files) return null;
  for (const f of Array.from(files)) if (f.type.startsWith('image/')) return f;
  return null;
}

/** A new picture at `at` (default: the view centre), 60 % of the view at most. */
export function placePicture(image: ImportedImage, view: Viewport, at?: { x: number; y: number }): Picture {
  const visibleW = (view.width || 800) / view.scale;
  const visibleH = (view.height || 600) / view.scale;
  const aspect = image.w / image.h;
  const a = Math.min(0.6 * visibleW, 0.6 * visibleH * aspect);
  return {
    id: newPictureId(),
    src: image.src,
    name: image.name,
    cx: roundSignificant(at?.x ?? view.cx, 4),
    cy: roundSignificant(at?.y ?? view.cy, 4),
    w: roundSignificant(a, 4),
    h: roundSignificant(a / aspect, 4),
    angle: 0,
    opacity: 1,
  };
}

/** A picture added without a graph: at the origin, 10 units wide. */
export function defaultPicture(image: ImportedImage): Picture {
  return {
    id: newPictureId(),
    src: image.src,
    name: image.name,
    cx: 0,
    cy: 0,
    w: 10,
    h: roundSignificant((10 * image.h) / image.w, 4),
    angle: 0,
    opacity: 1,
  };
}

/** The picture with a new image: the width stays, the height follows the new image's shape. */
export function replaceImage(p: Picture, image: ImportedImage): Picture {
  return { ...p, src: image.src, name: image.name, h: roundSignificant((p.w * image.h) / image.w, 4) };
}

/** A world point in the picture's own frame (centre at 0, unturned). */
export function toPictureFrame(p: Picture, x: number, y: number): { lx: number; ly: number } {
  const dx = x - p.cx;
  const dy = y - p.cy;
  const c = Math.cos(-p.angle);
  const s = Math.sin(-p.angle);
  return { lx: dx * c - dy * s, ly: dx * s + dy * c };
}

/** Id of the topmost picture under pixel (px, py), or null. */
export function pictureAt(pictures: readonly Picture[], view: Viewport, px: number, py: number): string | null {
  const { x, y } = toWorld(view, px, py);
  for (let i = pictures.length - 1; i >= 0; i--) {
    const p = pictures[i]!;
    const { lx, ly } = toPictureFrame(p, x, y);
    if (Math.abs(lx) <= p.w / 2 && Math.abs(ly) <= p.h / 2) return p.id;
  }
  return null;
}

export type Corner = 'nw' | 'ne' | 'se' | 'sw';
export type PictureDragMode = 'move' | 'turn' | Corner;

export interface PictureDrag {
  mode: PictureDragMode;
  /** World point under the pointer when the drag began. */
  x0: number;
  y0: number;
  /** The picture as it was. */
  start: Picture;
}

function rotate(a: number, u: number, v: number): { x: number; y: number } {
  return { x: u * Math.cos(a) - v * Math.sin(a), y: u * Math.sin(a) + v * Math.cos(a) };
}

/** The picture after the pointer moved to world (x, y) during `drag`. */
export function dragPicture(drag: PictureDrag, x: number, y: number, shift: boolean, scale: number): Picture {
  const p = drag.start;
  if (drag.mode === 'move') {
    return { ...p, cx: roundSignificant(p.cx + (x - drag.x0), 4), cy: roundSignificant(p.cy + (y - drag.y0), 4) };
  }
  if (drag.mode === 'turn') {
    let theta = Math.atan2(y - p.cy, x - p.cx) - Math.PI / 2;
    if (shift) theta = Math.round(theta / (Math.PI / 12)) * (Math.PI / 12);
    return { ...p, angle: roundSignificant(normalAngle(theta), 6) };
  }
  const sx = drag.mode.includes('w') ? -1 : 1;
  const sy = drag.mode.includes('n') ? 1 : -1;
  const fx = (-sx * p.w) / 2;
  const fy = (-sy * p.h) / 2;
  const { lx, ly } = toPictureFrame(p, x, y);
  const m = 4 / scale;
  let W = Math.max(m, sx * (lx - fx));
  let H = Math.max(m, sy * (ly - fy));
  if (shift) {
    const t = Math.max(W / p.w, H / p.h);
    W = p.w * t;
    H = p.h * t;
  }
  const shiftBy = rotate(p.angle, fx + (sx * W) / 2, fy + (sy * H) / 2);
  return {
    ...p,
    cx: roundSignificant(p.cx + shiftBy.x, 4),
    cy: roundSignificant(p.cy + shiftBy.y, 4),
    w: roundSignificant(W, 4),
    h: roundSignificant(H, 4),
  };
}

/** Where the selected picture's frame sits on screen. */
export function pictureFrame(
  p: Picture,
  view: Viewport,
): { px: number; py: number; pw: number; ph: number; deg: number } {
  return {
    px: toScreenX(view, p.cx),
    py: toScreenY(view, p.cy),
    pw: p.w * view.scale,
    ph: p.h * view.scale,
    deg: (-p.angle * 180) / Math.PI,
  };
}

/** Decoded images by source, shared by every repaint. */
export class PictureImages {
  private images = new Map<string, HTMLImageElement | null>();
  constructor(private readonly onLoad: () => void) {}

  /** The decoded image, or null while it loads (a repaint follows when it is ready). */
  get(src: string): HTMLImageElement | null {
    if (this.images.has(src)) return this.images.get(src) ?? null;
    this.images.set(src, null);
    const img = new Image();
    img.onload = () => {
      this.images.set(src, img);
      this.onLoad();
    };
    img.src = src;
    return null;
  }

  /** Forgets images no picture uses any more. */
  keepOnly(pictures: readonly Picture[]): void {
    const used = new Set(pictures.map((p) => p.src));
    for (const src of this.images.keys()) if (!used.has(src)) this.images.delete(src);
  }
}

/** Draws the pictures in order, under everything else of the figure. */
export function paintPictures(
  ctx: CanvasRenderingContext2D,
  pictures: readonly Picture[],
  view: Viewport,
  imageOf: (src: string) => CanvasImageSource | null,
): void {
  for (const p of pictures) {
    const img = imageOf(p.src);
    if (!img) continue;
    ctx.save();
    ctx.globalAlpha = Math.min(1, Math.max(0, p.opacity));
    ctx.translate(toScreenX(view, p.cx), toScreenY(view, p.cy));
    ctx.rotate(-p.angle);
    const pw = p.w * view.scale;
    const ph = p.h * view.scale;
    ctx.drawImage(img, -pw / 2, -ph / 2, pw, ph);
    ctx.restore();
  }
}

function attr(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

/** SVG `image` elements of the pictures, to go right after the figure's background. */
export function picturesSvg(pictures: readonly Picture[], view: Viewport): string {
  let out = '';
  for (const p of pictures) {
    if (!isImageDataUrl(p.src)) continue;
    const px = toScreenX(view, p.cx);
    const py = toScreenY(view, p.cy);
    const pw = p.w * view.scale;
    const ph = p.h * view.scale;
    const opacity = Math.min(1, Math.max(0, p.opacity));
    let el =
      `<image href="${attr(p.src)}" x="${(px - pw / 2).toFixed(2)}" y="${(py - ph / 2).toFixed(2)}"` +
      ` width="${pw.toFixed(2)}" height="${ph.toFixed(2)}" opacity="${opacity}" preserveAspectRatio="none"`;
    if (p.angle !== 0)
      el += ` transform="rotate(${((-p.angle * 180) / Math.PI).toFixed(3)} ${px.toFixed(2)} ${py.toFixed(2)})"`;
    out += `${el}/>`;
  }
  return out;
}
