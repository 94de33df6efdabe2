// When the graph must draw its scene again. The scene reads what the lines draw, the
// values of the names they use and the settings; a line that neither defines a name nor
// draws anything (`1 + 1`) cannot change it, so typing in such a line leaves the graph alone.
import { folderOf, type Line } from './ui/lines';

/** The lines kept off the graph: hidden themselves, or by the folder they are in. */
export function hiddenLines(lines: readonly Line[]): Set<string> {
  const folders = folderOf(lines);
  return new Set(lines.filter((l) => l.look?.hidden || folders.get(l.id)?.folder?.hidden).map((l) => l.id));
}

export interface GraphInputs {
  lines: readonly Line[];
  /** What the core says the lines draw, in line order. */
  graphables: readonly { id: string }[];
  /** The lines that define a name (values, functions, points, sliders). */
  definitions: readonly { id: string }[];
  /** Lines hidden from the graph, themselves or by their folder. */
  hidden: ReadonlySet<string>;
  angle: string;
  complex: boolean;
  /** Counts the symbolic answers that arrived. */
  answered: number;
}

/**
 * A text that changes whenever the scene may change: the graphables as the core describes
 * them, and everything about the lines that define or draw (their texts, looks, sliders,
 * tables, order and whether they are hidden, which is how folders reach the graph), the angle
 * unit, the number domain and the symbolic answers.
 */
export function graphKey(g: GraphInputs): string {
  const drawing = new Set(g.graphables.map((x) => x.id));
  const defining = new Set(g.definitions.map((d) => d.id));
  const counted = g.lines
    .filter((l) => drawing.has(l.id) || defining.has(l.id) || l.table !== undefined)
    .map((l) => [l.id, l.source, l.look ?? null, l.slider ?? null, l.table ?? null, g.hidden.has(l.id)]);
  return JSON.stringify([g.angle, g.complex, g.answered, g.graphables, counted]);
}
