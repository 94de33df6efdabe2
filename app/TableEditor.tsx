// The body of a table line: x and y cells that become the line's points, and
// the fit buttons that add a regression line after the table.
import { useLayoutEffect, useRef } from 'preact/hooks';
import { editCell, FIT_MODELS, fitSource, removeRow, type FitModel, type LineTable } from './ui/lines';
import type { MainTexts } from './ui/tables/main';

export interface TableEditorProps {
  id: string;
  n: number;
  table: LineTable;
  t: MainTexts;
  /** The first x cell should take the focus (a new table). */
  focus: boolean;
  onFocused: () => void;
  onTable: (id: string, table: LineTable) => void;
  onFit: (id: string, source: string) => void;
}

const COLUMNS = ['x', 'y'] as const;
type Column = (typeof COLUMNS)[number];

export function TableEditor({ id, n, table, t, focus, onFocused, onTable, onFit }: TableEditorProps) {
  const cells = useRef(new Map<string, HTMLInputElement>());
  // A cell to focus once the table is drawn again, so that an appended row can be reached.
  const pending = useRef<{ row: number; column: Column } | null>(null);

  useLayoutEffect(() => {
    if (focus) {
      pending.current = { row: 0, column: 'x' };
      onFocused();
    }
    const want = pending.current;
    if (!want) return;
    const cell = cells.current.get(`${want.row}:${want.column}`);
    if (!cell) return;
    pending.current = null;
    cell.focus();
    cell.select();
  });

  const rows = table.x.length;
  const moveTo = (row: number, column: Column) => {
    pending.current = { row, column };
    const cell = cells.current.get(`${row}:${column}`);
    if (cell) {
      pending.current = null;
      cell.focus();
      cell.select();
    }
  };

  const onKeyDown = (event: KeyboardEvent, row: number, column: Column) => {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    if (event.key === 'Enter' || event.key === 'ArrowDown') {
      event.preventDefault();
      if (row + 1 < rows) moveTo(row + 1, column);
      else if ((table.x[row] ?? '').trim() !== '' || (table.y[row] ?? '').trim() !== '') {
        // A stored table may end in a filled row: give it the empty row that editing would have added.
        pending.current = { row: row + 1, column };
        onTable(id, { x: [...table.x, ''], y: [...table.y, ''] });
      }
    } else if (event.key === 'ArrowUp') {
      event.preventDefault();
      if (row > 0) moveTo(row - 1, column);
    } else if (event.key === 'Backspace' && (event.currentTarget as HTMLInputElement).value === '') {
      const next = removeRow(table, row);
      if (!next) return;
      event.preventDefault();
      pending.current = { row: Math.max(0, row - 1), column };
      onTable(id, next);
    }
  };

  return (
    <div class="table-editor">
      <table class="line-table" role="grid" aria-label={t.tableLabel(n)}>
        <thead>
          <tr>
            {COLUMNS.map((c) => (
              <th key={c} scope="col" class="mono">
                {c}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {table.x.map((_, row) => (
            <tr key={row}>
              {COLUMNS.map((column) => (
                <td key={column}>
                  <input
                    ref={(el) => {
                      const key = `${row}:${column}`;
                      if (el) cells.current.set(key, el);
                      else cells.current.delete(key);
                    }}
                    class="table-cell mono"
                    type="text"
                    inputMode="decimal"
                    autocomplete="off"
                    spellcheck={false}
                    value={table[column][row] ?? ''}
                    aria-label={t.tableCell(column, row + 1)}
                    onInput={(event) =>
                      onTable(id, editCell(table, column, row, (event.currentTarget as HTMLInputElement).value))
                    }
                    onKeyDown={(event) => onKeyDown(event, row, column)}
                  />
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
      <div class="table-fits" role="group" aria-label={t.fitLabel}>
        {FIT_MODELS.map((model: FitModel) => {
          const source = fitSource(table, model);
          return (
            <button
              type="button"
              class="bar-button"
              key={model}
              disabled={source === null}
              onClick={() => source !== null && onFit(id, source)}
            >
              {t.fitModel[model]}
            </button>
          );
        })}
      </div>
    </div>
  );
}
