// Colours of worksheet lines: the eight-colour palette, the automatic colour
// slots that drawing lines hold, the dark-mode lift of custom colours, the look
// the graph receives, and the recently used custom colours.
import type { GraphLook } from '../graph/scene-client';
import type { LineLook } from './ui/lines';
import { readJson, writeText } from './ui/local-store';

export const PALETTE_SIZE = 8;
export const COLORS_KEY = 'calculator.colors.v1';
export const MAX_RECENT = 8;
/** The curve width the theme draws with; a look of this width says nothing. */
export const DEFAULT_WIDTH = 2.5;
/** The fill opacity the theme uses, shown as the fill slider's default. */
export const DEFAULT_FILL = 0.16;

const HEX = /^#[0-9a-f]{6}$/i;

export const isHexColour = (text: string): boolean => HEX.test(text);

/** The palette slot of a `cN` colour (N − 1), or undefined for a custom or missing colour. */
export function paletteSlot(color: string | undefined): number | undefined {
  const m = color ? /^c([1-9])$/.exec(color) : null;
  return m ? Number(m[1]) - 1 : undefined;
}

/** The style variable that holds the colour of a slot; slots above 7 wrap round. */
export function paletteColour(slot: number): string {
  const i = ((Math.trunc(slot) % PALETTE_SIZE) + PALETTE_SIZE) % PALETTE_SIZE;
  return `var(--color-curve-${i + 1})`;
}

/**
 * Automatic colour slots. A line keeps its slot for as long as it draws a
 * non-point graphable, so typing in other lines never recolours it; a newcomer
 * takes the lowest free slot, and a line that stops drawing frees its slot.
 */
export class SeriesSlots {
  private held = new Map<string, number>();

  /**
   * Takes the ids of the lines that draw a non-point graphable, in worksheet order,
   * and those of them coloured with a palette colour (`cN`): such a line shows its
   * own colour and holds no automatic slot, so its former slot goes to the next newcomer.
   */
  update(drawing: readonly string[], paletteColoured: ReadonlySet<string> = new Set()): void {
    const wanted = new Set(drawing.filter((id) => !paletteColoured.has(id)));
    for (const id of [...this.held.keys()]) if (!wanted.has(id)) this.held.delete(id);
    const taken = new Set(this.held.values());
    for (const id of drawing) {
      if (this.held.has(id) || !wanted.has(id)) continue;
      let slot = 0;
      while (taken.has(slot)) slot++;
      this.held.set(id, slot);
      taken.add(slot);
    }
  }

  /** The automatic slot a line holds, if it draws. */
  auto(id: string): number | undefined {
    return this.held.get(id);
  }

  /** The line's series slot: its `cN` colour's slot, else its automatic slot. */
  seriesSlot(id: string, look: LineLook | undefined): number | undefined {
    return paletteSlot(look?.color) ?? this.held.get(id);
  }
}

// ------------------------------------------------------------- OKLab and the dark lift

const toLinear = (c: number) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
const fromLinear = (c: number) => (c <= 0.0031308 ? 12.92 * c : 1.055 * c ** (1 / 2.4) - 0.055);

export interface OkLch {
  l: number;
  c: number;
  /** Degrees. */
  h: number;
}

export function hexToOkLch(hex: string): OkLch {
  const n = parseInt(hex.slice(1), 16);
  const r = toLinear(((n >> 16) & 255) / 255);
  const g = toLinear(((n >> 8) & 255) / 255);
  const b = toLinear((n & 255) / 255);
  const l = Math.cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const m = Math.cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const s = Math.cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  const L = 0.2104542553 * l + 0.793617785 * m - 0.0040720468 * s;
  const A = 1.9779984951 * l - 2.428592205 * m + 0.4505937099 * s;
  const B = 0.0259040371 * l + 0.7827717662 * m - 0.808675766 * s;
  return { l: L, c: Math.hypot(A, B), h: (Math.atan2(B, A) * 180) / Math.PI };
}

export function okLchToHex({ l: L, c, h }: OkLch): string {
  const A = c * Math.cos((h * Math.PI) / 180);
  const B = c * Math.sin((h * Math.PI) / 180);
  const l = (L + 0.3963377774 * A + 0.2158037573 * B) ** 3;
  const m = (L - 0.1055613458 * A - 0.0638541728 * B) ** 3;
  const s = (L - 0.0894841775 * A - 1.291485548 * B) ** 3;
  const rgb = [
    4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
    -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
    -0.0041960863 * l - 0.7034186147 * m + 1.707614701 * s,
  ];
  return (
    '#' +
    rgb
      .map((v) => {
        const c8 = Math.round(Math.min(1, Math.max(0, fromLinear(v))) * 255);
        return c8.toString(16).padStart(2, '0');
      })
      .join('')
  );
}

export const LIFT_LIGHTNESS = 0.72;
export const LIFT_CHROMA = 0.16;

/** A custom colour made readable on the dark background: too dark a colour is lifted, keeping its hue. */
export function darkLift(hex: string): string {
  if (!isHexColour(hex)) return hex;
  const lower = hex.toLowerCase();
  const lch = hexToOkLch(lower);
  if (lch.l >= LIFT_LIGHTNESS) return lower;
  return okLchToHex({ l: LIFT_LIGHTNESS, c: Math.min(lch.c, LIFT_CHROMA), h: lch.h });
}

// ------------------------------------------------------------- what swatches and the graph show

function customColour(look: LineLook | undefined, dark: boolean): string | undefined {
  const color = look?.color;
  if (!color || !isHexColour(color)) return undefined;
  return dark && !look?.exact ? darkLift(color) : color.toLowerCase();
}

/** The colour of a line's swatch: its custom colour, else its `cN` slot's or the given slot's palette colour. */
export function swatchColour(look: LineLook | undefined, slot: number | undefined, dark: boolean): string | undefined {
  const custom = customColour(look, dark);
  if (custom) return custom;
  const s = paletteSlot(look?.color) ?? slot;
  return s === undefined ? undefined : paletteColour(s);
}

/** What the graph receives for a line's look; undefined when there is nothing to say. */
export function graphLook(look: LineLook | undefined, dark: boolean): GraphLook | undefined {
  if (!look) return undefined;
  const out: GraphLook = {};
  const custom = customColour(look, dark);
  if (custom) out.color = custom;
  const slot = paletteSlot(look.color);
  if (slot !== undefined) out.slot = slot;
  if (look.dash) out.dash = look.dash;
  if (look.width !== undefined) out.width = look.width;
  if (look.fill !== undefined) out.fill = look.fill;
  return Object.keys(out).length > 0 ? out : undefined;
}

/** A look with its absent and false fields removed; undefined when nothing is left. */
export function tidyLook(look: LineLook | undefined): LineLook | undefined {
  if (!look) return undefined;
  const out: LineLook = {};
  if (look.color) out.color = look.color;
  if (look.dash && look.dash !== 'solid') out.dash = look.dash;
  if (look.width !== undefined && look.width !== DEFAULT_WIDTH) out.width = look.width;
  if (look.fill !== undefined) out.fill = look.fill;
  if (look.hidden) out.hidden = true;
  if (look.exact && out.color && isHexColour(out.color)) out.exact = true;
  return Object.keys(out).length > 0 ? out : undefined;
}

// ------------------------------------------------------------- recent colours

/** The stored recent colours: distinct lower-case hex colours, newest first, at most eight. */
export function parseRecent(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  const out: string[] = [];
  for (const v of value) {
    if (typeof v !== 'string' || !isHexColour(v)) continue;
    const c = v.toLowerCase();
    if (!out.includes(c)) out.push(c);
    if (out.length === MAX_RECENT) break;
  }
  return out;
}

export function withRecent(recent: readonly string[], hex: string): string[] {
  const c = hex.toLowerCase();
  return [c, ...recent.filter((r) => r !== c)].slice(0, MAX_RECENT);
}

export function loadRecent(): string[] {
  return parseRecent(readJson(COLORS_KEY));
}

export function saveRecent(recent: readonly string[]): void {
  writeText(COLORS_KEY, JSON.stringify(recent));
}
