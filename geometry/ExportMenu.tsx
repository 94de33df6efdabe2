// The Export menu: what is exported, the margin, and the five forms.
import { geometryTexts } from '../app/ui/tables/geometry';
import { useTexts } from '../app/ui/texts';
import type { GeoController } from './controller';
import { exportGeometry, type GeoExportKind } from './export';

const FORMS: [GeoExportKind, string][] = [
  ['png2', 'PNG 2×'],
  ['png4', 'PNG 4×'],
  ['svg', 'SVG'],
  ['pdf', 'PDF'],
];

export function ExportMenu({
  ctl,
  palette,
  notify,
  close,
}: {
  ctl: GeoController;
  palette: string[];
  notify: (text: string) => void;
  close: () => void;
}) {
  const t = useTexts(geometryTexts);
  const selected = ctl.selection.filter((id) => ctl.object(id));
  const run = async (kind: GeoExportKind) => {
    close();
    const out = await exportGeometry(kind, ctl.m, ctl.shownBoard, selected, palette);
    // Said on the window too, for the self-test that drives the menu.
    window.dispatchEvent(new CustomEvent('vellumo:geometry-export', { detail: out }));
    if (out.kind === 'nothing') notify(t.nothingToExport);
    else if (out.kind === 'failed' || (out.kind === 'saved' && out.result.outcome === 'failed')) notify(t.copyRefused);
    else if (out.kind === 'copied') notify(out.how === 'vector' ? t.copiedBoth : t.copiedImage);
  };
  return (
    <div class="geo-menu geo-export" role="menu" aria-label={t.export}>
      <p class="geo-export-what">{selected.length ? t.exportSelection : t.exportAll}</p>
      <label>
        {t.margin}
        <input
          type="number"
          min={0}
          max={5}
          step={0.1}
          value={ctl.board.margin}
          onChange={(e) => {
            const v = Number((e.target as HTMLInputElement).value);
            if (Number.isFinite(v)) ctl.setBoard({ margin: Math.min(5, Math.max(0, v)) });
          }}
        />
      </label>
      {FORMS.map(([kind, label]) => (
        <button type="button" role="menuitem" key={kind} onClick={() => void run(kind)}>
          {label}
        </button>
      ))}
      <button type="button" role="menuitem" onClick={() => void run('copy')}>
        {t.copyImage}
      </button>
    </div>
  );
}
