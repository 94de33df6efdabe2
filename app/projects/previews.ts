// Previews of a project for its card: the graph canvas scaled to 360 pixels wide as a JPEG.
// Any failure (no canvas yet, a hidden graph of size 0, a tainted canvas) gives no preview.
export const PREVIEW_WIDTH = 360;
export const PREVIEW_QUALITY = 0.8;

export function canvasPreview(source: HTMLCanvasElement | null | undefined, doc: Document = document): string | undefined {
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
