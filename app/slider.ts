// Sliders of plain number definitions: which lines have one, their range, and
// the back-and-forth motion of playing them.
import type { SliderSettings } from './ui/lines';

export interface SliderLine {
  name: string;
  value: number;
}

const NUMBER = String.raw`\d+(?:\.\d+)?`;
const PLAIN_DEFINITION = new RegExp(
  String.raw`^\s*(?:let\s+)?(\p{L}[\p{L}\p{Nd}_]*)\s*=\s*(-?${NUMBER})(?:\s*\/\s*(${NUMBER}))?\s*$`,
  'u',
);

/**
 * The slider of a line whose text is a plain number definition (`let a = 2`,
 * `a = -1/2`), or null. A quotient that is not a finite number has no slider.
 */
export function sliderOf(source: string): SliderLine | null {
  const m = PLAIN_DEFINITION.exec(source);
  if (!m) return null;
  const value = m[3] === undefined ? Number(m[2]) : Number(m[2]) / Number(m[3]);
  return Number.isFinite(value) ? { name: m[1]!, value } : null;
}

export interface SliderRange {
  min: number;
  max: number;
  step: number;
  speed: number;
}

export const DEFAULT_STEP = 0.1;

/** −10..10, widened to take in the value. */
export function defaultRange(value: number): { min: number; max: number } {
  return { min: Math.min(-10, Math.floor(value)), max: Math.max(10, Math.ceil(value)) };
}

export function sliderRange(value: number, settings: SliderSettings | undefined): SliderRange {
  const d = defaultRange(value);
  const min = settings?.min ?? d.min;
  let max = settings?.max ?? d.max;
  if (!(max > min)) max = min + 1;
  const step = settings?.step !== undefined && settings.step > 0 ? settings.step : DEFAULT_STEP;
  const speed = settings?.speed !== undefined && settings.speed > 0 ? settings.speed : 1;
  return { min, max, step, speed };
}

/** A sweep from min to max takes this long at speed 1. */
export const SWEEP_MS = 6000;
/** A longer gap between frames (a busy or hidden window) counts as this much. */
export const MAX_FRAME_MS = 100;

export interface PlayState {
  /** The unrounded position, so that steps smaller than the rounding still add up. */
  position: number;
  direction: 1 | -1;
}

/**
 * One display frame of playing: the new position and direction, and the value to set
 * (a multiple of the step when the step is at least 0.1, then rounded to six decimals).
 */
export function playFrame(state: PlayState, range: SliderRange, elapsedMs: number): PlayState & { value: number } {
  const { min, max, step, speed } = range;
  const dt = Math.min(Math.max(0, elapsedMs), MAX_FRAME_MS);
  let position = state.position + (state.direction * speed * (max - min) * dt) / SWEEP_MS;
  let direction = state.direction;
  if (position >= max) {
    position = max;
    direction = -1;
  } else if (position <= min) {
    position = min;
    direction = 1;
  }
  let value = position;
  if (step >= 0.1) value = Math.min(max, Math.max(min, Math.round(value / step) * step));
  value = Math.round(value * 1e6) / 1e6;
  return { position, direction, value };
}

/** A bound as shown beside the range control: U+2212 for minus. */
export function boundText(x: number): string {
  const text = String(Math.round(x * 1e12) / 1e12);
  return text.startsWith('-') ? `\u2212${text.slice(1)}` : text;
}

/** A settings field's text as a number: blank or not a finite number gives undefined. */
export function settingNumber(text: string): number | undefined {
  const t = text.trim().replace(/^\u2212/, '-');
  if (t === '') return undefined;
  const n = Number(t);
  return Number.isFinite(n) ? n : undefined;
}
