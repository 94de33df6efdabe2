// What a row shows besides the math field: the swatch with its style popover,
// the slider under a number definition, and the editors of table, note and
// folder lines. Each row is handed plain data (its swatch, slider and folder
// count) and the shared handlers, and builds these parts itself, so a row whose
// data did not change is not drawn again.
import type { ComponentChild } from 'preact';
import { FolderRow } from './FolderRow';
import type { RowAction } from './ui/row-keys';
import type { Line, LineFolder, LineLook, LineTable, SliderSettings } from './ui/lines';
import { NoteRow } from './NoteRow';
import type { SliderLine } from './slider';
import { SliderRow } from './SliderRow';
import { SwatchButton, type SwatchInfo } from './StylePopover';
import { TableEditor } from './TableEditor';
import type { MainTexts } from './ui/tables/main';
import type { StyleTexts } from './ui/tables/style';

/** The handlers of the extras; one object that keeps its identity between drawings. */
export interface ExtraActions {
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

export interface LineExtras {
  /** The swatch of each line that draws something. */
  swatches: ReadonlyMap<string, SwatchInfo>;
  /** The slider of each line that shows one. */
  sliders: ReadonlyMap<string, SliderLine>;
  /** Line id → number of lines in that folder. */
  folderCounts: ReadonlyMap<string, number>;
  styleTexts: StyleTexts;
  actions: ExtraActions;
}

/** The extras of one row, as data. */
export interface RowExtras {
  swatch?: SwatchInfo;
  slider?: SliderLine;
  folderCount?: number;
  styleTexts: StyleTexts;
  actions: ExtraActions;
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

/** One row's share of the extras. */
export function rowExtras(id: string, extras: LineExtras): RowExtras {
  return {
    swatch: extras.swatches.get(id),
    slider: extras.sliders.get(id),
    folderCount: extras.folderCounts.get(id),
    styleTexts: extras.styleTexts,
    actions: extras.actions,
  };
}

/** Whether two shares draw the same: the swatch and slider by their fields, the rest by identity. */
export function sameRowExtras(a: RowExtras | undefined, b: RowExtras | undefined): boolean {
  if (a === b) return true;
  if (!a || !b) return false;
  return (
    a.styleTexts === b.styleTexts &&
    a.actions === b.actions &&
    a.folderCount === b.folderCount &&
    sameFields(a.swatch, b.swatch) &&
    sameFields(a.slider, b.slider)
  );
}

function sameFields<T extends object>(a: T | undefined, b: T | undefined): boolean {
  if (a === b) return true;
  if (!a || !b) return false;
  const keys = Object.keys(a) as (keyof T)[];
  return keys.length === Object.keys(b).length && keys.every((k) => Object.is(a[k], b[k]));
}

export function lineParts(line: Line, extras: RowExtras | undefined, c: PartsContext): LineParts {
  if (!extras) return {};
  const id = line.id;
  const { actions } = extras;
  const parts: LineParts = {};
  if (extras.swatch) {
    parts.swatch = (
      <SwatchButton
        id={id}
        n={c.n}
        look={line.look}
        info={extras.swatch}
        t={extras.styleTexts}
        onLook={actions.onLook}
      />
    );
  }
  if (line.note !== undefined) {
    parts.editor = (
      <NoteRow
        id={id}
        n={c.n}
        note={line.note}
        t={c.t}
        focus={c.focus}
        onFocused={c.onFocused}
        onNote={actions.onNote}
        onAction={c.onAction}
      />
    );
  } else if (line.folder) {
    parts.editor = (
      <FolderRow
        id={id}
        n={c.n}
        folder={line.folder}
        count={extras.folderCount ?? 0}
        t={c.t}
        focus={c.focus}
        onFocused={c.onFocused}
        onFolder={actions.onFolder}
        onAction={c.onAction}
      />
    );
  } else if (line.table) {
    parts.editor = (
      <TableEditor
        id={id}
        n={c.n}
        table={line.table}
        t={c.t}
        focus={c.focus}
        onFocused={c.onFocused}
        onTable={actions.onTable}
        onFit={actions.onFit}
      />
    );
  } else if (extras.slider) {
    parts.below = (
      <SliderRow
        id={id}
        slider={extras.slider}
        settings={line.slider}
        t={c.t}
        onValue={actions.onSliderValue}
        onSettings={actions.onSliderSettings}
      />
    );
  }
  return parts;
}
