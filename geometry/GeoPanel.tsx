// The side panel: the Properties tab (labels, numbers, colours, typed
// lengths and angles) and the Objects tab (the construction as a list).
import { geometryTexts, type GeometryTexts } from '../app/ui/tables/geometry';
import { useTexts } from '../app/ui/texts';
import type { GeoController } from './controller';
import type { GeoObj } from './board';
import {
  AngleSection,
  CircleSection,
  ImageSection,
  NumbersControl,
  PointSection,
  PolygonSection,
  SegmentSection,
  Toggle,
} from './shape-sections';

const REF_FIELDS = ['a', 'b', 'p', 'q', 'line', 'center', 'through', 'r1', 'r2', 'poly', 'vertex', 'c'];

function parentIds(o: GeoObj): string[] {
  if (o.kind === 'polygon') return (o.pts as string[]) ?? [];
  if (o.kind === 'path') return ((o.nodes as { p: string }[]) ?? []).map((n) => n.p);
  if (o.kind === 'compass') return [o.center, o.r1, o.r2].filter((x): x is string => typeof x === 'string');
  return REF_FIELDS.map((f) => o[f]).filter((x): x is string => typeof x === 'string' && x !== '');
}

function isAnchor(o: GeoObj): boolean {
  return o.kind === 'point' && o.anchor === true;
}

const POINT_LIKE = new Set(['point', 'midpoint', 'intersection', 'reflect', 'rotate', 'vertex']);

export function GeoPanel({
  ctl,
  tab,
  setTab,
  sendLines,
}: {
  ctl: GeoController;
  tab: 'properties' | 'objects';
  setTab: (tab: 'properties' | 'objects') => void;
  sendLines: (lines: string[]) => void;
}) {
  const t = useTexts(geometryTexts);
  const objects = ctl.board.objects;
  const empty = objects.length === 0;
  return (
    <aside class="geo-panel" aria-label={t.panel}>
      <div class="geo-tabs" role="tablist">
        <button type="button" role="tab" aria-selected={tab === 'properties'} onClick={() => setTab('properties')}>
          {t.propertiesTab}
        </button>
        <button type="button" role="tab" aria-selected={tab === 'objects'} onClick={() => setTab('objects')}>
          {t.objectsTab}
        </button>
      </div>
      {tab === 'properties' ? <Properties ctl={ctl} /> : <ObjectList ctl={ctl} />}
      <div class="geo-panel-foot">
        <button type="button" disabled={empty} onClick={() => sendLines(ctl.session.graphLines())}>
          {t.sendToGraph}
        </button>
        <button type="button" disabled={empty} onClick={() => ctl.clear()}>
          {t.clear}
        </button>
      </div>
    </aside>
  );
}

function kindText(t: GeometryTexts, kind: string): string {
  return (t.kinds as Record<string, string>)[kind] ?? kind;
}

function ObjectList({ ctl }: { ctl: GeoController }) {
  const t = useTexts(geometryTexts);
  const objects = ctl.board.objects.filter((o) => !isAnchor(o));
  if (objects.length === 0) return <p class="geo-empty">{t.empty}</p>;
  const byId = new Map(ctl.board.objects.map((o) => [o.id, o]));
  const select = (id: string, e: MouseEvent) => {
    const toggle = e.shiftKey || e.metaKey || e.ctrlKey;
    ctl.chooseTool('select');
    if (toggle)
      ctl.selection = ctl.selection.includes(id) ? ctl.selection.filter((x) => x !== id) : [...ctl.selection, id];
    else ctl.selection = ctl.selection.length === 1 && ctl.selection[0] === id ? [] : [id];
    ctl.refresh();
  };
  return (
    <ul class="geo-objects" aria-label={t.objectsTab}>
      {objects.map((o) => {
        const parents = parentIds(o)
          .map((id) => byId.get(id)?.name || '?')
          .join(', ');
        const s = ctl.shape(o.id);
        let measure = '';
        if (s && o.kind !== 'point') {
          if (s.type === 'line' && s.extent === 'segment' && s.a && s.b)
            measure = fmt(Math.hypot(s.b.x - s.a.x, s.b.y - s.a.y));
          else if (s.type === 'circle' && s.r !== undefined) measure = `r = ${fmt(s.r)}`;
          else if (s.type === 'angle' && s.degrees !== undefined) measure = `${fmt(s.degrees)}°`;
        }
        const selected = ctl.selection.includes(o.id);
        return (
          <li key={o.id} class={selected ? 'selected' : ''}>
            <button type="button" class="geo-object" aria-pressed={selected} onClick={(e) => select(o.id, e)}>
              <span class="geo-object-name">{o.name}</span>
              <span class="geo-object-kind">{t.kindOf(kindText(t, o.kind), parents)}</span>
              {measure && <span class="geo-object-measure">{measure}</span>}
            </button>
            <button
              type="button"
              class="geo-delete"
              aria-label={t.deleteObject(o.name)}
              title={t.deleteObject(o.name)}
              onClick={() => ctl.removeObject(o.id)}
            >
              ×
            </button>
          </li>
        );
      })}
    </ul>
  );
}

function fmt(v: number): string {
  return String(Math.round(v * 1000) / 1000).replace('-', '−');
}

// ---------------------------------------------------------------- properties

function Properties({ ctl }: { ctl: GeoController }) {
  const t = useTexts(geometryTexts);
  const sel = ctl.selection.map((id) => ctl.object(id)).filter((o): o is GeoObj => !!o);
  const one = sel.length === 1 ? sel[0] : null;
  const head = one ? t.headOne(one.name, kindText(t, one.kind)) : sel.length > 1 ? t.headMany(sel.length) : t.document;
  const coloured = sel.filter((o) => o.kind !== 'image' && !isAnchor(o));
  return (
    <div class="geo-properties">
      <h3 class="geo-head">{head}</h3>
      {coloured.length > 0 && <ColourSection ctl={ctl} targets={coloured} />}
      {sel.length === 0 && <DocumentSection ctl={ctl} />}
      {one && (one.kind === 'polygon' || one.kind === 'regular') && <PolygonSection ctl={ctl} o={one} />}
      {one && one.kind === 'segment' && <SegmentSection ctl={ctl} o={one} />}
      {one && (one.kind === 'circle' || one.kind === 'compass') && <CircleSection ctl={ctl} o={one} />}
      {one && one.kind === 'angle' && <AngleSection ctl={ctl} o={one} />}
      {one && POINT_LIKE.has(one.kind) && <PointSection ctl={ctl} o={one} />}
      {one && one.kind === 'image' && <ImageSection ctl={ctl} o={one} />}
      {(sel.length > 1 ||
        (one &&
          !['polygon', 'regular', 'segment', 'circle', 'compass', 'angle', 'image'].includes(one.kind) &&
          !POINT_LIKE.has(one.kind))) && <NumbersControl ctl={ctl} targets={sel} />}
    </div>
  );
}

function ColourSection({ ctl, targets }: { ctl: GeoController; targets: GeoObj[] }) {
  const t = useTexts(geometryTexts);
  const first = targets[0]?.color;
  const common = targets.every((o) => o.color === first) ? first : undefined;
  const set = (color: string | undefined) => {
    const ids = new Set(targets.map((o) => o.id));
    ctl.commit(
      ctl.board.objects.map((o) => {
        if (!ids.has(o.id)) return o;
        const { color: _old, ...rest } = o;
        return color ? { ...rest, color } : (rest as GeoObj);
      }),
    );
  };
  const hex = common?.startsWith('#') ? common : '';
  return (
    <section class="geo-section">
      <h4>{t.colour}</h4>
      <div class="geo-chips">
        <button
          type="button"
          class="geo-chip chip-default"
          aria-label={t.defaultColour}
          title={t.defaultColour}
          aria-pressed={common === undefined && targets.every((o) => !o.color)}
          onClick={() => set(undefined)}
        />
        {[1, 2, 3, 4, 5, 6, 7, 8].map((n) => (
          <button
            type="button"
            key={n}
            class={`geo-chip chip-c${n}`}
            aria-label={t.colourN(n)}
            title={t.colourN(n)}
            aria-pressed={common === `c${n}`}
            onClick={() => set(`c${n}`)}
          />
        ))}
        <input
          type="color"
          aria-label={t.pickColour}
          title={t.pickColour}
          value={hex || '#2d70b3'}
          onChange={(e) => set((e.target as HTMLInputElement).value.toLowerCase())}
        />
        <input
          type="text"
          class="geo-hex"
          aria-label={t.hexColour}
          maxLength={7}
          value={hex}
          onChange={(e) => {
            let v = (e.target as HTMLInputElement).value.trim();
            if (!v.startsWith('#')) v = `#${v}`;
            if (/^#[0-9a-fA-F]{6}$/.test(v)) set(v.toLowerCase());
          }}
        />
      </div>
    </section>
  );
}

function DocumentSection({ ctl }: { ctl: GeoController }) {
  const t = useTexts(geometryTexts);
  const d = ctl.board.defaults;
  const setDefault = (key: string, value: unknown) => ctl.commit(ctl.board.objects, { ...d, [key]: value });
  return (
    <>
      <p class="geo-note">{t.selectHint}</p>
      <NumbersControl ctl={ctl} targets={[]} />
      <Toggle label={t.pointNames} on={d.pointLabel !== false} set={(v) => setDefault('pointLabel', v)} />
      <Toggle label={t.autoTicks} on={d.autoTicks === true} set={(v) => setDefault('autoTicks', v)} />
    </>
  );
}
