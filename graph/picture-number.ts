// Numbers typed into a picture's fields: "2", "-1.5", "pi/2", "−2π", "3/4".
import { MAX_COORD, MAX_SIZE, MIN_SIZE, roundSignificant } from './pictures';

// sign, optional decimal, optional π, optional divisor; blanks are removed first.
const NUMBER = /^([+\-\u2212]?)(\d+(?:\.\d*)?|\.\d+)?(π|pi)?(?:\/(\d+(?:\.\d*)?|\.\d+))?$/i;

/** The value of one number text, or null when it is not one. */
export function parsePictureNumber(text: string): number | null {
  const m = NUMBER.exec(text.replace(/\s+/g, ''));
  if (!m) return null;
  const [, sign, digits, pi, divisor] = m;
  if (digits === undefined && pi === undefined) return null;
  let v = digits === undefined ? 1 : Number(digits);
  if (pi !== undefined) v *= Math.PI;
  if (divisor !== undefined) v /= Number(divisor);
  if (sign === '-' || sign === '\u2212') v = -v;
  return Number.isFinite(v) ? v : null;
}

/** "(x, y)" or "x, y". */
export function parseCentre(text: string): { x: number; y: number } | null {
  let t = text.trim();
  if (t.startsWith('(') && t.endsWith(')')) t = t.slice(1, -1);
  const parts = t.split(',');
  if (parts.length !== 2) return null;
  const x = parsePictureNumber(parts[0]!);
  const y = parsePictureNumber(parts[1]!);
  // A centre the stored list would not keep is refused here rather than lost on the next start.
  if (x === null || y === null || Math.abs(x) > MAX_COORD || Math.abs(y) > MAX_COORD) return null;
  return { x, y };
}

/** An angle in the unit shown (a trailing ° or rad is ignored); the result is in radians. */
export function parseAngle(text: string, degrees: boolean): number | null {
  const t = text.trim().replace(/(°|rad)$/i, '');
  const v = parsePictureNumber(t);
  if (v === null) return null;
  return degrees ? (v * Math.PI) / 180 : v;
}

/** A width or height: a number above 0 (within what the stored list keeps). */
export function parseSize(text: string): number | null {
  const v = parsePictureNumber(text);
  return v !== null && v >= MIN_SIZE && v <= MAX_SIZE ? v : null;
}

/** A number as the fields show it: 4 significant digits, minus as U+2212. */
export function showNumber(v: number): string {
  const r = roundSignificant(v, 4);
  return (r < 0 ? '\u2212' : '') + String(Math.abs(r));
}

export function showCentre(cx: number, cy: number): string {
  return `(${showNumber(cx)}, ${showNumber(cy)})`;
}

export function showAngle(angle: number, degrees: boolean): string {
  return degrees ? `${showNumber((angle * 180) / Math.PI)}°` : `${showNumber(angle)} rad`;
}
