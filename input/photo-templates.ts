// The photo recogniser's glyph templates: every label drawn black on white at
// 64 px in the shipped fonts, centred in a 128 × 128 raster, and handed to the
// core once per module (it adds the templates drawn from the stroke shapes).
import type { InputCore } from './input-core';

export const GLYPH_SIZE = 128;

export const LABELS = [
  '0',
  '1',
  '2',
  '3',
  '4',
  '5',
  '6',
  '7',
  '8',
  '9',
  'x',
  'y',
  'a',
  'b',
  'n',
  't',
  'e',
  '+',
  '-',
  '=',
  '(',
  ')',
  '/',
  '√',
  'π',
  '<',
  '>',
] as const;
const LETTERS = new Set(['x', 'y', 'a', 'b', 'n', 't', 'e']);

/** The interface font, an upright and an italic math font (letters only), a serif and a sans-serif. */
export const GLYPH_FONTS: readonly { font: string; lettersOnly: boolean }[] = [
  { font: '500 64px "IBM Plex Sans"', lettersOnly: false },
  { font: '64px KaTeX_Main', lettersOnly: false },
  { font: 'italic 64px KaTeX_Math', lettersOnly: true },
  { font: '64px serif', lettersOnly: false },
  { font: '64px sans-serif', lettersOnly: false },
];

/** The labels and their rasters (RGBA, one after another) in font order. */
export async function glyphRasters(doc: Document = document): Promise<{ labels: string[]; rasters: Uint8Array }> {
  // The fonts load on demand; a font that cannot load falls back and still gives a template.
  await Promise.all(GLYPH_FONTS.map(({ font }) => doc.fonts?.load(font, '0x√π').catch(() => [])));
  const canvas = doc.createElement('canvas');
  canvas.width = GLYPH_SIZE;
  canvas.height = GLYPH_SIZE;
  const g = canvas.getContext('2d', { willReadFrequently: true });
  if (!g) return { labels: [], rasters: new Uint8Array(0) };
  const labels: string[] = [];
  const chunks: Uint8ClampedArray[] = [];
  for (const { font, lettersOnly } of GLYPH_FONTS) {
    for (const label of LABELS) {
      if (lettersOnly && !LETTERS.has(label)) continue;
      g.fillStyle = '#fff';
      g.fillRect(0, 0, GLYPH_SIZE, GLYPH_SIZE);
      g.fillStyle = '#000';
      g.font = font;
      g.textAlign = 'center';
      g.textBaseline = 'middle';
      g.fillText(label === '-' ? '−' : label, GLYPH_SIZE / 2, GLYPH_SIZE / 2);
      labels.push(label);
      chunks.push(g.getImageData(0, 0, GLYPH_SIZE, GLYPH_SIZE).data);
    }
  }
  const rasters = new Uint8Array(chunks.length * GLYPH_SIZE * GLYPH_SIZE * 4);
  chunks.forEach((chunk, i) => rasters.set(chunk, i * chunk.length));
  return { labels, rasters };
}

const built = new WeakMap<InputCore, Promise<number>>();

/** Builds the photo templates once per core; later calls wait for the same build. */
export function ensurePhotoTemplates(core: InputCore): Promise<number> {
  let job = built.get(core);
  if (!job) {
    job = glyphRasters().then(({ labels, rasters }) => core.setPhotoGlyphs(labels, rasters, GLYPH_SIZE));
    built.set(core, job);
  }
  return job;
}
