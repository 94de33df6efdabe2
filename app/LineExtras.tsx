// What a row shows besides the math field: the swatch with its style popover,
// the slider under a number definition, and the editors of table, note and
// folder lines. The Worksheet asks for these parts line by line.
import type { ComponentChild } from 'preact';
import { FolderRow } from './FolderRow';
import type { RowAction } from './line-list';
import type { Line, LineFolder, LineLook, LineTable, SliderSettings } from './lines';
import { NoteRow } from './NoteRow';
import type { SliderLine } from './slider';
import { SliderRow } from './SliderRow';
import { SwatchButton, type SwatchInfo } from './StylePopover';
import { TableEditor } from './TableEditor';
import type { MainTexts } from './tables/main';
import type { StyleTexts } from './tables/style';

export interface LineExtras {
  /** The swatch of each line that draws something. */
  swatches: ReadonlyMap<string, SwatchInfo>;
  /** The slider of each line that shows one. */
  sliders: ReadonlyMap<string, SliderLine>;
  /** Line id → number of lines in that folder. */
  folderCounts: ReadonlyMap<string, number>;
  styleTexts: StyleTexts;
  onLook: (id: string, look: LineLook | undefined) => void;
  onSliderValue: (id: string, name: string, value: number) => void;
  onSliderSettings: (id: string, settings: SliderSettings | undefined) => void;
  onTable: (id: string, table: LineTable) => void;
  onFit: (id: string, source: string) => void;
  onNote: (id: string, note: string) => void;
  onFolder: (id: string, folder: LineFolder) => void;
  onAddTable: () => void;
  onAddNote: () => void;
  onAddFolder: () => void;
  onAddImage?: () => void;
}

export interface LineParts {
  swatch?: ComponentChild;
  editor?: ComponentChild;
  below?: ComponentChild;
}

export interface PartsContext {
  n: number;
  t: MainTexts;
  /** This line asked for the focus. */
  focus: boolean;
  onFocused: () => void;
  onAction: (id: string, action: RowAction) => void;
}

export function lineParts(line: Line, extras: LineExtras | undefined, c: PartsContext): LineParts {
  if (!extras) return {};
  const id = line.id;
  const parts: LineParts = {};
  const swatch = extras.swatches.get(id);
  if (swatch) parts.swatch = <SwatchButton id={id} n={c.n} look={line.look} info={swatch} t={extras.styleTexts} onLook={extras.onLook} />;
  if (line.note !== undefined) {
    parts.editor = (
      <NoteRow id={id} n={c.n} note={line.note} t={c.t} focus={c.focus} onFocused={c.onFocused} onNote={extras.onNote} onAction={c.onAction} />
    );
  } else if (line.folder) {
    parts.editor = (
      <FolderRow
        id={id}
        n={c.n}
        folder={line.folder}
        count={extras.folderCounts.get(id) ?? 0}
        t={c.t}
        focus={c.focus}
        onFocused={c.onFocused}
        onFolder={extras.onFolder}
        onAction={c.onAction}
      />
    );
  } else if (line.table) {
    parts.editor = (
      <TableEditor id={id} n={c.n} table={line.table} t={c.t} focus={c.focus} onFocused={c.onFocused} onTable={extras.onTable} onFit={extras.onFit} />
    );
  } else {
    const slider = extras.sliders.get(id);
    if (slider) {
      parts.below = (
        <SliderRow id={id} slider={slider} settings={line.slider} t={c.t} onValue={extras.onSliderValue} onSettings={extras.onSliderSettings} />
      );
    }
  }
  return parts;
}
