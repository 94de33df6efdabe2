// What the graph view takes from the tool around it, grouped: the worksheet it draws, the edits
// its gestures make, the figure's settings and the pictures on the stage.
import type { FigureSettings } from './figure-settings';
import type { PicturesUpdate, PlacePicture } from './PictureLayer';
import type { Picture } from './pictures';
import type { CoreWorksheet, GraphLook } from './scene-client';
import type { FigureTemplate } from './templates';
import type { GraphableLike } from './view-logic';
import type { Range } from './viewport';

export interface FitRequest {
  range: Range;
  nonce: number;
}

/** What the view draws: the core's worksheet and what the worksheet says about each line. */
export interface GraphSource {
  /** The core's worksheet (the scene builder reads its graphables). */
  worksheet: CoreWorksheet | null;
  module: unknown;
  /** Changes whenever the worksheet's results may have changed. */
  revision: unknown;
  graphables: readonly GraphableLike[];
  seriesOf: (id: string) => number | undefined;
  look: (id: string) => GraphLook | undefined;
  swatchOf: (id: string) => string | undefined;
  lineNumber: (id: string) => number;
  sourceOf: (id: string) => string | undefined;
  sliders: readonly { name: string }[];
  /** How point coordinates are written in the figure. */
  format: 'exact' | 'decimal';
}

/** The selected line, and what gestures on the stage do to the worksheet. */
export interface GraphEdits {
  selected: string | null;
  onSelect: (id: string | null) => void;
  onInsert: (text: string) => void;
  onMovePoint: (name: string, x: number, y: number) => void;
  onAddSeed: (id: string, x: number, y: number) => void;
  onEditLine: (id: string, text: string) => void;
  onDeleteLine: (id: string) => void;
  onAddPoint: (x: number, y: number) => void;
  onTemplate: (template: FigureTemplate) => void;
}

/** The figure's settings, and a request to fit the view to a range. */
export interface GraphFigure {
  settings: FigureSettings;
  onChange: (next: FigureSettings) => void;
  fit: FitRequest | null;
}

/** The pictures on the stage and the selected one. */
export interface GraphPictures {
  list: readonly Picture[];
  set: PicturesUpdate;
  selected: string | null;
  onSelect: (id: string | null) => void;
  placeRef?: { current: PlacePicture | null };
  /** Adds a picture from a file (the "Image" option). */
  onAddImage?: () => void;
}
