// The colour of each line that draws: its slot in the series palette and the swatch its row shows.
import type { GraphableInfo } from '../engine/worksheet';
import { paletteSlot, swatchColour, type SeriesSlots } from './colours';
import type { SwatchInfo } from './StylePopover';
import type { Line } from './ui/lines';

export interface LineSwatches {
  /** Palette slot of each line drawn as a series (points have none). */
  series: Record<string, number>;
  swatches: Map<string, SwatchInfo>;
}

/**
 * Hidden lines keep their slots (`hidden` only crosses their swatch), so showing them again
 * brings back the same colour. `slots` is updated to the lines that draw now.
 */
export function lineSwatches(
  lines: readonly Line[],
  allGraphables: readonly GraphableInfo[],
  hidden: ReadonlySet<string>,
  slots: SeriesSlots,
  dark: boolean,
): LineSwatches {
  const drawsSeries = new Set(allGraphables.filter((g) => g.kind !== 'point').map((g) => g.id));
  // A line with a palette colour takes that colour's slot and holds no automatic one.
  slots.update(
    lines.filter((l) => drawsSeries.has(l.id)).map((l) => l.id),
    new Set(lines.filter((l) => paletteSlot(l.look?.color) !== undefined).map((l) => l.id)),
  );
  const series: Record<string, number> = {};
  const swatches = new Map<string, SwatchInfo>();
  const drawnBy = new Map<string, GraphableInfo[]>();
  for (const g of allGraphables) drawnBy.set(g.id, [...(drawnBy.get(g.id) ?? []), g]);
  for (const line of lines) {
    const own = drawnBy.get(line.id);
    if (!own) continue;
    const fillable = own.some(
      (g) =>
        ((g.kind === 'curve' || g.kind === 'implicit') && g.op !== undefined && g.op !== '=') ||
        (g.kind === 'shape' && g.shape === 'polygon'),
    );
    if (drawsSeries.has(line.id)) {
      const slot = slots.seriesSlot(line.id, line.look);
      if (slot !== undefined) series[line.id] = slot;
      swatches.set(line.id, {
        kind: 'series',
        colour: swatchColour(line.look, slot, dark),
        crossed: hidden.has(line.id),
        autoSlot: slots.auto(line.id),
        fillable,
      });
    } else {
      const colour = line.look?.color ? swatchColour(line.look, undefined, dark) : undefined;
      swatches.set(line.id, { kind: 'point', colour, crossed: hidden.has(line.id), autoSlot: undefined, fillable });
    }
  }
  return { series, swatches };
}
