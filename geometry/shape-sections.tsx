// The Properties tab's value controls: the shared numbers block, the typed-value
// rows, and the sections for one polygon, segment, circle, angle, point or image.
import { useState } from 'preact/hooks';
import { geometryTexts } from '../app/ui/tables/geometry';
import { engineMessage, errorText } from '../app/ui/error-text';
import { useLang, useTexts } from '../app/ui/texts';
import type { GeoController } from './controller';
import { geoOperation, readNumber, type RowValue } from './geo-core';
import type { Vec } from './plane';
import { effectiveDefaults, typedSource, type GeoObj } from './board';

type Rec = Record<string, unknown>;

/** Records padded to `n`, with keys set to nothing or empty text removed. */
function cleanRecords(list: Rec[] | undefined, n: number): Rec[] {
  const out: Rec[] = [];
  for (let i = 0; i < Math.max(n, list?.length ?? 0); i++) {
    const r = list?.[i] ?? {};
    out.push(Object.fromEntries(Object.entries(r).filter(([, v]) => v !== undefined && v !== null && v !== '')));
  }
  return out;
}

export function Toggle({
  label,
  on,
  set,
  title,
}: {
  label: string;
  on: boolean;
  set: (v: boolean) => void;
  title?: string;
}) {
  return (
    <label class="geo-toggle" title={title}>
      <input type="checkbox" checked={on} onChange={(e) => set((e.target as HTMLInputElement).checked)} />
      {label}
    </label>
  );
}

/** Style values shared by the targets (the document's own when there are none). */
export function NumbersControl({ ctl, targets }: { ctl: GeoController; targets: GeoObj[] }) {
  const t = useTexts(geometryTexts);
  const d = ctl.board.defaults;
  // The document shows the form the figure is written in, which follows the application's.
  const shown = effectiveDefaults(d, ctl.appForm);
  const value = (key: string): unknown => {
    if (targets.length === 0) return shown[key];
    const vals = targets.map((o) => (o.props ?? {})[key] ?? shown[key]);
    return vals.every((v) => v === vals[0]) ? vals[0] : undefined;
  };
  const own =
    targets.length > 0 &&
    targets.every(
      (o) => o.props?.format === undefined && o.props?.decimals === undefined && o.props?.unit === undefined,
    );
  const set = (patch: Rec) => {
    if (targets.length === 0) {
      const next = { ...d };
      for (const [k, v] of Object.entries(patch)) {
        if (v === undefined) delete next[k];
        else next[k] = v;
      }
      if ('format' in patch) ctl.setDocumentFormat(next);
      else ctl.commit(ctl.board.objects, next);
      return;
    }
    const ids = new Set(targets.map((o) => o.id));
    ctl.commit(
      ctl.board.objects.map((o) => {
        if (!ids.has(o.id)) return o;
        const props: Rec = { ...(o.props ?? {}) };
        for (const [k, v] of Object.entries(patch)) {
          if (v === undefined) delete props[k];
          else props[k] = v;
        }
        return { ...o, props };
      }),
    );
  };
  const format = value('format') ?? 'auto';
  const decimal = format === 'decimal';
  const unit = (value('unit') as string | undefined) ?? '';
  const unitChoice = unit === '' ? '' : unit === 'cm' || unit === 'm' ? unit : 'other';
  return (
    <section class="geo-section geo-numbers">
      <h4>{t.numbers}</h4>
      <div class="geo-segmented">
        {targets.length > 0 && (
          <button
            type="button"
            aria-pressed={own}
            onClick={() => set({ format: undefined, decimals: undefined, unit: undefined })}
          >
            {t.document}
          </button>
        )}
        <button type="button" aria-pressed={!own && !decimal} onClick={() => set({ format: 'auto' })}>
          {t.exact}
        </button>
        <button type="button" aria-pressed={!own && decimal} onClick={() => set({ format: 'decimal' })}>
          {t.decimal}
        </button>
      </div>
      {decimal && (
        <label>
          {t.places}
          <select
            value={String(value('decimals') ?? 2)}
            onChange={(e) => set({ decimals: Number((e.target as HTMLSelectElement).value) })}
          >
            {[0, 1, 2, 3, 4].map((n) => (
              <option key={n} value={String(n)}>
                {n}
              </option>
            ))}
          </select>
        </label>
      )}
      <select
        aria-label={t.customUnit}
        value={unitChoice}
        onChange={(e) => {
          const v = (e.target as HTMLSelectElement).value;
          set({ unit: v === 'other' ? unit || ' ' : v || undefined });
        }}
      >
        <option value="">{t.noUnit}</option>
        <option value="cm">cm</option>
        <option value="m">m</option>
        <option value="other">{t.otherUnit}</option>
      </select>
      {unitChoice === 'other' && (
        <input
          type="text"
          aria-label={t.customUnit}
          value={unit.trim()}
          onChange={(e) => set({ unit: (e.target as HTMLInputElement).value.trim() || undefined })}
        />
      )}
      {!decimal && (
        <div class="geo-segmented" role="group" aria-label={t.angleForms}>
          <span>{t.angleForms}</span>
          <button
            type="button"
            aria-pressed={value('angleForm') !== 'trig'}
            onClick={() => set({ angleForm: 'degree' })}
          >
            {t.degrees}
          </button>
          <button
            type="button"
            aria-pressed={value('angleForm') === 'trig'}
            title={t.inverseTrigTitle}
            onClick={() => set({ angleForm: 'trig' })}
          >
            {t.inverseTrig}
          </button>
        </div>
      )}
    </section>
  );
}

interface RowProps {
  title: string;
  value: RowValue | undefined;
  angle: boolean;
  editable: boolean;
  shown: boolean;
  labelText: string;
  ticks?: number;
  onShow: (show: boolean) => void;
  onValue: (v: number) => void;
  onRelease?: () => void;
  onLabel: (text: string) => void;
  onTicks?: () => void;
}

function Row(p: RowProps) {
  const t = useTexts(geometryTexts);
  const lang = useLang();
  // The core's message for a typed text that does not read, shown on the field until the next try.
  const [fault, setFault] = useState<string | null>(null);
  const submit = (text: string) => {
    let v: number | null;
    try {
      v = readNumber(ctlModule!, typedSource(text, p.angle));
      setFault(null);
    } catch (error) {
      setFault(engineMessage(errorText(error), lang));
      return;
    }
    if (v === null || !(v > 0) || (p.angle && v >= 360)) return;
    if (!p.angle && p.value && Math.abs(v - p.value.value) < 1e-12) return;
    p.onValue(v);
  };
  return (
    <>
      <div class="geo-row">
        <button
          type="button"
          class="geo-eye"
          aria-pressed={p.shown}
          aria-label={p.shown ? t.hideRow(p.title) : t.showRow(p.title)}
          title={p.shown ? t.hideRow(p.title) : t.showRow(p.title)}
          onClick={() => p.onShow(!p.shown)}
        >
          {p.shown ? '◉' : '○'}
        </button>
        <span class="geo-row-title">{p.title}</span>
        {p.value?.held && p.onRelease && (
          <button
            type="button"
            class="geo-lock"
            aria-label={t.held(p.title)}
            title={t.held(p.title)}
            onClick={p.onRelease}
          >
            🔒
          </button>
        )}
        {p.editable ? (
          <input
            type="text"
            class="geo-value"
            key={p.value?.text}
            aria-label={p.angle ? t.angleField(p.title) : t.lengthField(p.title)}
            aria-invalid={fault ? 'true' : undefined}
            title={fault ?? (p.value?.approx ? t.approximate : undefined)}
            defaultValue={p.value?.text ?? ''}
            onKeyDown={(e) => {
              if (e.key === 'Enter') submit((e.target as HTMLInputElement).value);
            }}
            onChange={(e) => submit((e.target as HTMLInputElement).value)}
          />
        ) : (
          <span class="geo-value" title={p.value?.approx ? t.approximate : undefined}>
            {p.value?.text ?? ''}
          </span>
        )}
        <input
          type="text"
          class="geo-label"
          aria-label={t.labelField(p.title)}
          placeholder={t.labelPlaceholder}
          value={p.labelText}
          onChange={(e) => p.onLabel((e.target as HTMLInputElement).value)}
        />
        {p.onTicks && (
          <button
            type="button"
            class="geo-ticks"
            aria-label={t.tickMark(p.title)}
            title={t.tickMark(p.title)}
            onClick={p.onTicks}
          >
            {['–', '|', '||', '|||'][p.ticks ?? 0]}
          </button>
        )}
      </div>
      {fault && (
        <p class="geo-fault" role="alert">
          {fault}
        </p>
      )}
    </>
  );
}

// The panel reads typed values through the module of the open board.
let ctlModule: GeoController['m'] | null = null;

function isFree(ctl: GeoController, id: unknown): boolean {
  return typeof id === 'string' && ctl.object(id)?.kind === 'point';
}

function pointAt(ctl: GeoController, id: string): Vec | null {
  return ctl.shape(id)?.at ?? null;
}

/** The free end of a - b placed so that |ab| = value (b if free, else a). */
function setDistance(ctl: GeoController, a: string, b: string, value: number): GeoObj[] | null {
  const pa = pointAt(ctl, a);
  const pb = pointAt(ctl, b);
  if (!pa || !pb) return null;
  const len = Math.hypot(pb.x - pa.x, pb.y - pa.y);
  if (len < 1e-12) return null;
  const u = { x: (pb.x - pa.x) / len, y: (pb.y - pa.y) / len };
  if (isFree(ctl, b))
    return ctl.board.objects.map((o) => (o.id === b ? { ...o, x: pa.x + u.x * value, y: pa.y + u.y * value } : o));
  if (isFree(ctl, a))
    return ctl.board.objects.map((o) => (o.id === a ? { ...o, x: pb.x - u.x * value, y: pb.y - u.y * value } : o));
  return null;
}

function cornerNames(ctl: GeoController, o: GeoObj): string[] {
  const ids = geoOperation<{ ids: string[] }>(ctl.m, { op: 'corners', objects: ctl.board.objects, id: o.id }).ids;
  return ids.map((id) => ctl.object(id)?.name ?? '?');
}

function labelModeShown(mode: unknown): boolean {
  return mode !== 'hidden';
}

export function PolygonSection({ ctl, o }: { ctl: GeoController; o: GeoObj }) {
  const t = useTexts(geometryTexts);
  ctlModule = ctl.m;
  const rows = ctl.session.rows(o.id);
  const names = cornerNames(ctl, o);
  const ids = geoOperation<{ ids: string[] }>(ctl.m, { op: 'corners', objects: ctl.board.objects, id: o.id }).ids;
  const n = ids.length;
  const d = ctl.board.defaults;
  const sideMode = (o.props?.sideLabel ?? d.sideLabel ?? 'hidden') as string;
  const cornerMode = (o.props?.cornerLabel ?? d.cornerLabel ?? 'hidden') as string;
  const sides = cleanRecords(o.deco?.sides, n);
  const corners = cleanRecords(o.deco?.corners, n);
  const polygon = o.kind === 'polygon';
  const anyFree = ids.some((id) => isFree(ctl, id));
  const writeRecords = (which: 'sides' | 'corners', i: number, change: (r: Rec) => Rec) => {
    const list = cleanRecords(which === 'sides' ? o.deco?.sides : o.deco?.corners, n);
    list[i] = change({ ...list[i] });
    ctl.editObject(o.id, (x) => ({ ...x, deco: { ...(x.deco ?? {}), [which]: cleanRecords(list, n) } }));
  };
  const show = (which: 'sides' | 'corners', i: number, on: boolean) =>
    writeRecords(which, i, (r) => ({ ...r, label: on ? (r.text ? 'custom' : 'value') : 'hidden' }));
  const label = (which: 'sides' | 'corners', i: number, text: string) =>
    writeRecords(which, i, (r) =>
      text
        ? { ...r, text, label: 'custom' }
        : { ...r, text: undefined, label: r.label === 'hidden' ? 'hidden' : 'value' },
    );
  const allNames = ids.every((id) => (ctl.object(id)?.props?.pointLabel ?? d.pointLabel) !== false);
  return (
    <>
      <section class="geo-section">
        <h4>{t.sidesSection}</h4>
        {names.map((_, i) => {
          const xy = `${names[i]}${names[(i + 1) % n]}`;
          const rec = sides[i] ?? {};
          const a = ids[i] ?? '';
          const b = ids[(i + 1) % n] ?? '';
          const editable = polygon ? anyFree : i === 0 ? isFree(ctl, a) || isFree(ctl, b) : false;
          return (
            <Row
              key={`s${i}`}

              title={t.sideTitle(xy)}
              value={rows.sides[i]}
              angle={false}
              editable={editable}
              shown={labelModeShown(rec.label ?? sideMode)}
              labelText={(rec.text as string) ?? ''}
              ticks={(rec.ticks as number) ?? 0}
              onShow={(on) => show('sides', i, on)}
              onValue={(v) => {
                if (polygon) ctl.setTyped(o.id, false, i, v);
                else {
                  const next = setDistance(ctl, a, b, v);
                  if (next) ctl.commit(next);
                }
              }}
              onRelease={polygon ? () => ctl.setTyped(o.id, false, i, null) : undefined}
              onLabel={(text) => label('sides', i, text)}
              onTicks={() =>
                writeRecords('sides', i, (r) => ({ ...r, ticks: (((r.ticks as number) ?? 0) + 1) % 4 || undefined }))
              }
            />
          );
        })}
      </section>
      <section class="geo-section">
        <h4>{t.anglesSection}</h4>
        {names.map((_, i) => {
          const xyz = `${names[(i + n - 1) % n]}${names[i]}${names[(i + 1) % n]}`;
          const rec = corners[i] ?? {};
          return (
            <Row
              key={`c${i}`}

              title={t.angleTitle(xyz)}
              value={rows.corners[i]}
              angle
              editable={polygon && anyFree}
              shown={labelModeShown(rec.label ?? cornerMode)}
              labelText={(rec.text as string) ?? ''}
              onShow={(on) => show('corners', i, on)}
              onValue={(v) => ctl.setTyped(o.id, true, i, v)}
              onRelease={polygon ? () => ctl.setTyped(o.id, true, i, null) : undefined}
              onLabel={(text) => label('corners', i, text)}
            />
          );
        })}
      </section>
      <Toggle
        label={t.pointNames}
        on={allNames}
        set={(v) => {
          const set = new Set(ids);
          ctl.commit(
            ctl.board.objects.map((x) => (set.has(x.id) ? { ...x, props: { ...(x.props ?? {}), pointLabel: v } } : x)),
          );
        }}
      />
      <NumbersControl ctl={ctl} targets={[o]} />
    </>
  );
}

function decoText(o: GeoObj): string {
  return (o.deco?.text as string | undefined) ?? '';
}

function setProps(ctl: GeoController, o: GeoObj, patch: Rec, text?: string | null) {
  ctl.editObject(o.id, (x) => {
    const props: Rec = { ...(x.props ?? {}), ...patch };
    const deco = { ...(x.deco ?? {}) };
    if (text !== undefined) {
      if (text) deco.text = text;
      else delete deco.text;
    }
    return { ...x, props, deco };
  });
}

export function SegmentSection({ ctl, o }: { ctl: GeoController; o: GeoObj }) {
  const t = useTexts(geometryTexts);
  ctlModule = ctl.m;
  const rows = ctl.session.rows(o.id);
  const a = o.a as string;
  const b = o.b as string;
  const xy = `${ctl.object(a)?.name ?? '?'}${ctl.object(b)?.name ?? '?'}`;
  const mode = (o.props?.segLabel ?? ctl.board.defaults.segLabel ?? 'value') as string;
  const text = decoText(o);
  return (
    <>
      <section class="geo-section">
        <h4>{t.sidesSection}</h4>
        <Row
          title={t.segmentTitle(xy)}
          value={rows.sides[0]}
          angle={false}
          editable={isFree(ctl, a) || isFree(ctl, b)}
          shown={labelModeShown(mode)}
          labelText={text}
          ticks={(o.props?.ticks as number) ?? 0}
          onShow={(on) => setProps(ctl, o, { segLabel: on ? (text ? 'custom' : 'value') : 'hidden' })}
          onValue={(v) => {
            const next = setDistance(ctl, a, b, v);
            if (next) ctl.commit(next);
          }}
          onLabel={(value) =>
            setProps(ctl, o, { segLabel: value ? 'custom' : mode === 'hidden' ? 'hidden' : 'value' }, value || null)
          }
          onTicks={() => setProps(ctl, o, { ticks: (((o.props?.ticks as number) ?? 0) + 1) % 4 })}
        />
      </section>
      <NumbersControl ctl={ctl} targets={[o]} />
    </>
  );
}

export function CircleSection({ ctl, o }: { ctl: GeoController; o: GeoObj }) {
  const t = useTexts(geometryTexts);
  ctlModule = ctl.m;
  const rows = ctl.session.rows(o.id);
  const d = ctl.board.defaults;
  const line = (o.props?.circleLine ?? d.circleLine ?? 'none') as string;
  const value = (o.props?.circleValue ?? d.circleValue ?? 'hidden') as string;
  const shown = line === 'radius' || value === 'radius';
  const text = decoText(o);
  const through = o.through as string;
  return (
    <>
      <section class="geo-section">
        <h4>{(t.kinds as Record<string, string>)[o.kind]}</h4>
        <Row
          title={t.radius}
          value={rows.radius ?? undefined}
          angle={false}
          editable={o.kind === 'circle' && isFree(ctl, through)}
          shown={shown}
          labelText={text}
          onShow={(on) =>
            setProps(
              ctl,
              o,
              on ? { circleLine: 'radius', circleValue: 'radius' } : { circleLine: 'none', circleValue: 'hidden' },
            )
          }
          onValue={(v) => {
            const next = setDistance(ctl, o.center as string, through, v);
            if (next) ctl.commit(next);
          }}
          onLabel={(value) =>
            setProps(ctl, o, shown ? {} : { circleLine: 'radius', circleValue: 'radius' }, value || null)
          }
        />
      </section>
      <NumbersControl ctl={ctl} targets={[o]} />
    </>
  );
}

export function AngleSection({ ctl, o }: { ctl: GeoController; o: GeoObj }) {
  const t = useTexts(geometryTexts);
  ctlModule = ctl.m;
  const rows = ctl.session.rows(o.id);
  const [a, v, c] = [o.a as string, o.vertex as string, o.c as string];
  const name = (id: string) => ctl.object(id)?.name ?? '?';
  const mode = (o.props?.angleLabel ?? ctl.board.defaults.angleLabel ?? 'value') as string;
  const text = decoText(o);
  const setAngle = (deg: number) => {
    const moving = isFree(ctl, c) ? c : isFree(ctl, a) ? a : null;
    if (!moving) return;
    const fixed = moving === c ? a : c;
    const M = pointAt(ctl, moving);
    const F = pointAt(ctl, fixed);
    const V = pointAt(ctl, v);
    if (!M || !F || !V) return;
    const i = Math.atan2(F.y - V.y, F.x - V.x);
    let turn = Math.atan2(M.y - V.y, M.x - V.x) - i;
    while (turn <= -Math.PI) turn += 2 * Math.PI;
    while (turn > Math.PI) turn -= 2 * Math.PI;
    const sigma = turn < 0 ? -1 : 1;
    const r = Math.hypot(M.x - V.x, M.y - V.y);
    const th = (deg * Math.PI) / 180;
    const at = { x: V.x + r * Math.cos(i + sigma * th), y: V.y + r * Math.sin(i + sigma * th) };
    ctl.commit(ctl.board.objects.map((x) => (x.id === moving ? { ...x, x: at.x, y: at.y } : x)));
  };
  return (
    <section class="geo-section">
      <h4>{t.anglesSection}</h4>
      <Row
        title={t.angleTitle(`${name(a)}${name(v)}${name(c)}`)}
        value={rows.corners[0]}
        angle
        editable={isFree(ctl, a) || isFree(ctl, c)}
        shown={labelModeShown(mode)}
        labelText={text}
        onShow={(on) => setProps(ctl, o, { angleLabel: on ? (text ? 'custom' : 'value') : 'hidden' })}
        onValue={setAngle}
        onLabel={(value) =>
          setProps(ctl, o, { angleLabel: value ? 'custom' : mode === 'hidden' ? 'hidden' : 'value' }, value || null)
        }
      />
    </section>
  );
}

export function PointSection({ ctl, o }: { ctl: GeoController; o: GeoObj }) {
  const t = useTexts(geometryTexts);
  const shown = (o.props?.pointLabel ?? ctl.board.defaults.pointLabel) !== false;
  return (
    <section class="geo-section">
      <label>
        {t.name}
        <input
          type="text"
          value={o.name}
          onChange={(e) => {
            const v = (e.target as HTMLInputElement).value.trim();
            if (v) ctl.editObject(o.id, (x) => ({ ...x, name: v.slice(0, 64) }));
          }}
        />
      </label>
      <Toggle
        label={t.pointNames}
        on={shown}
        set={(v) => ctl.editObject(o.id, (x) => ({ ...x, props: { ...(x.props ?? {}), pointLabel: v } }))}
      />
    </section>
  );
}

export function ImageSection({ ctl, o }: { ctl: GeoController; o: GeoObj }) {
  const t = useTexts(geometryTexts);
  const keep = (o.props?.imageRatio ?? ctl.board.defaults.imageRatio) !== false;
  const w = o.w as number;
  const h = o.h as number;
  const four = (v: number) => Number(v.toPrecision(4));
  const setSize = (side: 'w' | 'h', text: string) => {
    const v = Number(text);
    if (!(v > 0) || !Number.isFinite(v)) return;
    const k = side === 'w' ? v / w : v / h;
    ctl.editObject(o.id, (x) => (keep ? { ...x, w: four(w * k), h: four(h * k) } : { ...x, [side]: four(v) }));
  };
  const opacity = Math.round(((o.opacity as number) ?? 1) * 100);
  return (
    <section class="geo-section geo-image">
      <label>
        {t.width}
        <input
          type="text"
          value={String(four(w))}
          onChange={(e) => setSize('w', (e.target as HTMLInputElement).value)}
        />
      </label>
      <label>
        {t.height}
        <input
          type="text"
          value={String(four(h))}
          onChange={(e) => setSize('h', (e.target as HTMLInputElement).value)}
        />
      </label>
      <Toggle
        label={t.keepProportions}
        on={keep}
        set={(v) => ctl.editObject(o.id, (x) => ({ ...x, props: { ...(x.props ?? {}), imageRatio: v } }))}
      />
      <label>
        {t.opacity}
        <input
          type="range"
          min={0}
          max={100}
          value={opacity}
          onChange={(e) =>
            ctl.editObject(o.id, (x) => ({ ...x, opacity: Number((e.target as HTMLInputElement).value) / 100 }))
          }
        />
        <span>{t.percent(opacity)}</span>
      </label>
    </section>
  );
}
