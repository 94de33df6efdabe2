// The 3D view's small rules, kept apart from the renderer so they can be tested
// without WebGL: colours from the style variables, the tilt limit, the examples.
import { portableColour } from '../figure-export';

export type Rgb = [number, number, number];

/** What an empty 3D view offers to insert. */
export const EXAMPLES_3D: readonly string[] = Object.freeze([
  'z = x^2 - y^2',
  'z = sin(x) cos(y)',
  'let g(z) = (z^2 - 1)/(z^2 + 1)',
]);

/** The camera never tilts closer than this to straight up or down (radians). */
export const TILT_LIMIT = 0.05;

/** Azimuth turned by dTheta, polar angle moved by dPhi and held inside the tilt limit. */
export function rotated(
  at: { theta: number; phi: number },
  dTheta: number,
  dPhi: number,
): { theta: number; phi: number } {
  return { theta: at.theta + dTheta, phi: Math.min(Math.PI - TILT_LIMIT, Math.max(TILT_LIMIT, at.phi + dPhi)) };
}

/** A CSS colour as RGB 0…1 with its alpha; null when it cannot be read. */
export function parseRgb(
  css: string,
  resolve?: (css: string) => string | null,
): [number, number, number, number] | null {
  const text = resolve ? portableColour(css, resolve) : portableColour(css);
  const hex = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(text.trim());
  if (hex) {
    const h = hex[1]!;
    const full = h.length === 3 ? [...h].map((c) => c + c).join('') : h;
    return [0, 2, 4].map((i) => parseInt(full.slice(i, i + 2), 16) / 255).concat(1) as [number, number, number, number];
  }
  const rgb = /^rgba?\(\s*([\d.]+)[\s,]+([\d.]+)[\s,]+([\d.]+)(?:[\s,/]+([\d.]+%?))?\s*\)$/i.exec(text.trim());
  if (!rgb) return null;
  const a = rgb[4] === undefined ? 1 : rgb[4].endsWith('%') ? Number(rgb[4].slice(0, -1)) / 100 : Number(rgb[4]);
  const out = [Number(rgb[1]) / 255, Number(rgb[2]) / 255, Number(rgb[3]) / 255, a];
  return out.every(Number.isFinite)
    ? (out.map((v) => Math.min(1, Math.max(0, v))) as [number, number, number, number])
    : null;
}

/** A translucent colour as the opaque colour it shows over `under`. */
export function mixOver(c: [number, number, number, number], under: Rgb): Rgb {
  const a = c[3];
  return [0, 1, 2].map((k) => c[k]! * a + under[k]! * (1 - a)) as Rgb;
}

/** sRGB components (0…1) to linear light, as a new array. */
export function toLinear(srgb: Float32Array): Float32Array {
  const out = new Float32Array(srgb.length);
  for (let i = 0; i < srgb.length; i++) {
    const c = srgb[i]!;
    out[i] = c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  }
  return out;
}
