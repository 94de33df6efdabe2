// Previews of a project for its card: the graph canvas scaled to 360 pixels wide as a JPEG.
// Any failure (no canvas yet, a hidden graph of size 0, a tainted canvas) gives no preview.
export const PREVIEW_WIDTH = 360;
export const PREVIEW_QUALITY = 0.8;

export function canvasPreview(
  source: HTMLCanvasElement | null | undefined,
  doc: Document = document,
): string | undefined {
  try {
    if (!source || source.width === 0 || source.height === 0) return undefined;
    const out = doc.createElement('canvas');
    out.width = PREVIEW_WIDTH;
    out.height = Math.max(1, Math.round((PREVIEW_WIDTH * source.height) / source.width));
    const ctx = out.getContext('2d');
    if (!ctx) return undefined;
    // JPEG has no transparency: the page colour under the graph.
    ctx.fillStyle = getComputedStyle(doc.documentElement).getPropertyValue('--bg').trim() || '#ffffff';
    ctx.fillRect(0, 0, out.width, out.height);
    ctx.drawImage(source, 0, 0, out.width, out.height);
    const url = out.toDataURL('image/jpeg', PREVIEW_QUALITY);
    return url.startsWith('data:image/') ? url : undefined;
  } catch {
    return undefined;
  }
}

/** The graph tool's canvas as a preview. */
export function graphPreview(doc: Document = document): string | undefined {
  return canvasPreview(doc.querySelector<HTMLCanvasElement>('.graph-tool canvas.graph-canvas'), doc);
}

/** A text as a data URL of its UTF-8 bytes. */
function svgDataUrl(svg: string): string {
  const bytes = new TextEncoder().encode(svg);
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return `data:image/svg+xml;base64,${btoa(binary)}`;
}

/**
 * The stored geometry construction drawn as SVG with a margin of 0.6, without the anchored points
 * that only hold other shapes. Loaded on first use, so the shell does not carry the geometry code.
 */
export async function constructionPreview(module: unknown): Promise<string | undefined> {
  try {
    const [{ geometryModule }, { loadBoard }, { figureSvg }, { readText, storeKeys }] = await Promise.all([
      import('../../geometry/geo-core'),
      import('../../geometry/board'),
      import('../../geometry/export'),
      import('../ui/local-store'),
    ]);
    const m = geometryModule({ module } as Parameters<typeof geometryModule>[0]);
    const board = loadBoard(readText(storeKeys.geometry) ?? null, (text) => m.geometryNormaliseBoard(text));
    const shown = board.objects
      .filter((o) => !(o.kind === 'point' && (o as { anchor?: unknown }).anchor === true))
      .map((o) => o.id);
    if (shown.length === 0) return undefined;
    const css = getComputedStyle(document.documentElement);
    const palette = [1, 2, 3, 4, 5, 6, 7, 8].map((i) => css.getPropertyValue(`--color-curve-${i}`).trim() || '#2b5fbf');
    const svg = figureSvg(m, { ...board, margin: 0.6 }, shown, palette);
    return svg ? svgDataUrl(svg.svg) : undefined;
  } catch {
    return undefined;
  }
}
