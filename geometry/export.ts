// Files of the geometry figure: the core writes the SVG; PNG, PDF and the
// clipboard image are that SVG drawn on a canvas. Everything leaves through
// the one saving path.
import { saveFile, type SaveOutcome } from '../app/ui/save-file';
import { canvasToPng, portableColour, zlibCompress } from '../graph/figure-export';
import type { GeometryModule } from './geo-core';
import type { Board } from './board';

export const FILE_BASE = 'vellumo-figure';

export type GeoExportKind = 'svg' | 'png2' | 'png4' | 'pdf' | 'copy';

export interface GeoSvg {
  svg: string;
  width: number;
  height: number;
}

/** The figure's SVG (the selection with its ancestors, or everything); null when there is nothing to draw. */
export function figureSvg(m: GeometryModule, board: Board, only: string[], palette: string[]): GeoSvg | null {
  const out = JSON.parse(
    m.geometryExportSvg(
      JSON.stringify(board),
      JSON.stringify({ only, margin: board.margin, exam: board.exam, palette: palette.map((c) => portableColour(c)) }),
    ),
  ) as (GeoSvg & { error?: string }) | null;
  if (!out) return null;
  if (out.error) throw new Error(out.error);
  return out;
}

/** The SVG drawn on a white canvas `factor` times its size. */
export async function rasterise(svg: GeoSvg, factor: number): Promise<HTMLCanvasElement> {
  const url = URL.createObjectURL(new Blob([svg.svg], { type: 'image/svg+xml' }));
  try {
    const image = new Image();
    await new Promise<void>((resolve, reject) => {
      image.onload = () => resolve();
      image.onerror = () => reject(new Error('The figure could not be drawn'));
      image.src = url;
    });
    const canvas = document.createElement('canvas');
    canvas.width = Math.max(1, Math.round(svg.width * factor));
    canvas.height = Math.max(1, Math.round(svg.height * factor));
    const ctx = canvas.getContext('2d');
    if (!ctx) throw new Error('The figure could not be drawn');
    ctx.fillStyle = '#ffffff';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    ctx.drawImage(image, 0, 0, canvas.width, canvas.height);
    return canvas;
  } finally {
    URL.revokeObjectURL(url);
  }
}

interface PdfModule {
  rgbOfRgba?(rgba: Uint8ClampedArray): { bytes?: Uint8Array; error?: string };
  writeRasterPdf?(
    zlibRgb: Uint8Array,
    cw: number,
    ch: number,
    w: number,
    h: number,
  ): { bytes?: Uint8Array; error?: string };
}

/** A one-page PDF holding the figure drawn at 4 pixels per figure pixel. */
export async function figurePdf(m: GeometryModule, svg: GeoSvg): Promise<Uint8Array> {
  const pdf = m as unknown as PdfModule;
  if (!pdf.rgbOfRgba || !pdf.writeRasterPdf) throw new Error('The math engine was built without the PDF writer.');
  const canvas = await rasterise(svg, 4);
  const pixels = canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height).data;
  const rgb = pdf.rgbOfRgba(pixels);
  if (!rgb.bytes) throw new Error(rgb.error ?? 'PDF failed');
  const out = pdf.writeRasterPdf(await zlibCompress(rgb.bytes), canvas.width, canvas.height, svg.width, svg.height);
  if (!out.bytes) throw new Error(out.error ?? 'PDF failed');
  return out.bytes;
}

/** Puts the PNG and, where the clipboard takes it, the SVG on the system clipboard. */
export async function copyFigure(png: Uint8Array, svg: string): Promise<'vector' | 'image'> {
  const pngBlob = new Blob([png.slice()], { type: 'image/png' });
  const clip = navigator.clipboard as Clipboard | undefined;
  if (!clip?.write || typeof ClipboardItem === 'undefined') throw new Error('no clipboard');
  try {
    await clip.write([
      new ClipboardItem({ 'image/png': pngBlob, 'image/svg+xml': new Blob([svg], { type: 'image/svg+xml' }) }),
    ]);
    return 'vector';
  } catch {
    await clip.write([new ClipboardItem({ 'image/png': pngBlob })]);
    return 'image';
  }
}

export type ExportOutcome =
  | { kind: 'nothing' }
  | { kind: 'saved'; name: string; result: SaveOutcome }
  | { kind: 'copied'; how: 'vector' | 'image' }
  | { kind: 'failed' };

export async function exportGeometry(
  kind: GeoExportKind,
  m: GeometryModule,
  board: Board,
  only: string[],
  palette: string[],
): Promise<ExportOutcome> {
  let svg: GeoSvg | null;
  try {
    svg = figureSvg(m, board, only, palette);
  } catch {
    return { kind: 'failed' };
  }
  if (!svg) return { kind: 'nothing' };
  try {
    if (kind === 'svg') {
      const name = `${FILE_BASE}.svg`;
      return { kind: 'saved', name, result: await saveFile(name, 'image/svg+xml', new TextEncoder().encode(svg.svg)) };
    }
    if (kind === 'png2' || kind === 'png4') {
      const factor = kind === 'png2' ? 2 : 4;
      const name = `${FILE_BASE}@${factor}x.png`;
      const bytes = await canvasToPng(await rasterise(svg, factor));
      return { kind: 'saved', name, result: await saveFile(name, 'image/png', bytes) };
    }
    if (kind === 'pdf') {
      const name = `${FILE_BASE}.pdf`;
      return { kind: 'saved', name, result: await saveFile(name, 'application/pdf', await figurePdf(m, svg)) };
    }
    const png = await canvasToPng(await rasterise(svg, 4));
    return { kind: 'copied', how: await copyFigure(png, svg.svg) };
  } catch {
    return { kind: 'failed' };
  }
}
