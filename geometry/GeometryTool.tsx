// The geometry board: toolbar, canvas, hint line, side panel and menus over
// one GeoController, which owns the construction and its behaviour.
import { useCallback, useEffect, useMemo, useReducer, useRef, useState } from 'preact/hooks';
import { memo } from 'preact/compat';
import { messages } from '../app/ui/messages';
import { geometryTexts, type GeoToolId } from '../app/ui/tables/geometry';
import { useLang, useTexts } from '../app/ui/texts';
import type { ToolProps } from '../app/ui/tool';
import { engineMessage, errorText } from '../app/ui/error-text';
import { readText, storeKeys, writeText } from '../app/ui/local-store';
import { geometryModule, type GeometryModule } from './geo-core';
import { GeoController } from './controller';
import type { PointerInput } from './board-state';
import type { Vec } from './plane';
import { TOOLS, hintText, toolInfo, type GroupId } from './board';
import { GeoPanel } from './GeoPanel';
import { GridAxes, Overlay, Shortcuts } from './board-layers';
import { firstImageFile, importImage, pickImage } from '../graph/pictures';
import { ExportMenu } from './ExportMenu';
import { ContextMenu } from './ContextMenu';
import './geometry.css';

const GROUPS: GroupId[] = ['line', 'shape', 'construct'];

function paletteColours(): string[] {
  if (typeof getComputedStyle !== 'function') return [];
  const css = getComputedStyle(document.documentElement);
  return [1, 2, 3, 4, 5, 6, 7, 8].map((i) => css.getPropertyValue(`--color-curve-${i}`).trim() || '#2b5fbf');
}

/** The application's number form, which the graph and the calculator share through the store. */
function readNumberForm(): 'exact' | 'decimal' {
  return readText(storeKeys.format) === '"decimal"' ? 'decimal' : 'exact';
}

/** A touch that stays this close for this long opens the context menu. */
const LONG_PRESS_MS = 550;
const LONG_PRESS_SLOP = 8;

function coarseDevice(): boolean {
  return typeof matchMedia === 'function' && matchMedia('(pointer: coarse)').matches;
}

export function GeometryTool(props: ToolProps) {
  let module: GeometryModule | null = null;
  let failure = '';
  try {
    module = geometryModule(props.core);
  } catch (error) {
    failure = errorText(error);
  }
  if (!module)
    return (
      <section class="geo-tool geo-failed">
        <p role="alert">{failure}</p>
      </section>
    );
  return <Board {...props} m={module} />;
}

type MenuId = 'snap' | 'view' | 'export' | GroupId | null;

function Board(props: ToolProps & { m: GeometryModule }) {
  const { m } = props;
  const t = useTexts(geometryTexts);
  const [, rerender] = useReducer((n: number) => n + 1, 0);
  const [notice, setNotice] = useState<string>('');
  const noticeTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const showNotice = (text: string) => {
    setNotice(text);
    clearTimeout(noticeTimer.current);
    noticeTimer.current = setTimeout(() => setNotice(''), 2600);
  };
  const ctl = useMemo(() => {
    let storage: Storage | null = null;
    try {
      storage = window.localStorage;
    } catch {
      storage = null;
    }
    return new GeoController(
      m,
      storage,
      () => rerender(0),
      () => window.dispatchEvent(new Event('vellumo:edit')),
      (text) =>
        showNotice(
          typeof text === 'string'
            ? messages(geometryTexts, langRef.current).tooManyConstraints
            : engineMessage(text.error, langRef.current),
        ),
      (form) => writeText(storeKeys.format, JSON.stringify(form)),
    );
  }, [m]);
  // The number form may have changed in another tool while this one was hidden.
  useEffect(() => {
    if (props.active) ctl.setAppForm(readNumberForm());
  }, [ctl, props.active]);
  const lang = useLang();
  const langRef = useRef(lang);
  langRef.current = lang;
  useEffect(() => () => ctl.dispose(), [ctl]);

  const [menu, setMenu] = useState<MenuId>(null);
  const [tab, setTab] = useState<'properties' | 'objects'>('properties');
  const [shortcuts, setShortcuts] = useState(false);
  const [context, setContext] = useState<{ x: number; y: number } | null>(null);
  const svgRef = useRef<SVGSVGElement>(null);
  const coarse = useMemo(coarseDevice, []);

  // Canvas size.
  useEffect(() => {
    const el = svgRef.current;
    if (!el || typeof ResizeObserver === 'undefined') return;
    const ro = new ResizeObserver(() => {
      const r = el.getBoundingClientRect();
      if (r.width > 0 && r.height > 0) {
        ctl.W = r.width;
        ctl.H = r.height;
        rerender(0);
      }
    });
    ro.observe(el);
    return () => ro.disconnect();
  }, [ctl]);

  // Keys, while the tool is shown.
  useEffect(() => {
    if (!props.active) return;
    const down = (e: KeyboardEvent) => {
      const target = e.target instanceof HTMLElement ? e.target : null;
      if (e.key === 'Escape' && menu) {
        setMenu(null);
        e.preventDefault();
        return;
      }
      const tag = target?.tagName ?? '';
      if (
        tag === 'INPUT' ||
        tag === 'TEXTAREA' ||
        tag === 'SELECT' ||
        target?.isContentEditable ||
        target?.getAttribute('role') === 'listbox'
      )
        return;
      const inside = target?.closest?.('.geo-tool');
      if (target && target !== document.body && !inside && tag !== 'BUTTON') return;
      if (e.key === ' ' && tag !== 'BUTTON') {
        ctl.space = true;
        e.preventDefault();
        return;
      }
      if (e.key === 'Escape' && menu) {
        setMenu(null);
        e.preventDefault();
        return;
      }
      const used = ctl.key({
        key: e.key,
        ctrl: e.ctrlKey || e.metaKey,
        shift: e.shiftKey,
        alt: e.altKey,
        repeat: e.repeat,
      });
      if (used === 'shortcuts') setShortcuts((s) => !s);
      if (used) e.preventDefault();
    };
    const up = (e: KeyboardEvent) => {
      if (e.key === ' ') ctl.space = false;
    };
    window.addEventListener('keydown', down);
    window.addEventListener('keyup', up);
    return () => {
      window.removeEventListener('keydown', down);
      window.removeEventListener('keyup', up);
    };
  }, [ctl, props.active, menu]);

  // Menus close on a press outside them.
  useEffect(() => {
    if (!context) return;
    const press = (e: PointerEvent) => {
      if (!(e.target as HTMLElement).closest?.('.geo-context')) setContext(null);
    };
    window.addEventListener('pointerdown', press);
    return () => window.removeEventListener('pointerdown', press);
  }, [context]);
  useEffect(() => {
    if (!menu) return;
    const press = (e: PointerEvent) => {
      const el = e.target as HTMLElement;
      if (!el.closest?.('.geo-menu') && !el.closest?.('.geo-menu-button')) setMenu(null);
    };
    window.addEventListener('pointerdown', press);
    return () => window.removeEventListener('pointerdown', press);
  }, [menu]);

  const input = (e: PointerEvent): PointerInput => {
    const r = svgRef.current!.getBoundingClientRect();
    // The size is read here too: a press can come before the first resize notice.
    if (r.width > 0 && r.height > 0) {
      ctl.W = r.width;
      ctl.H = r.height;
    }
    const el = e.target as Element;
    const label = el.closest?.('[data-key]');
    const handle = el.closest?.('[data-handle]');
    return {
      x: e.clientX - r.left,
      y: e.clientY - r.top,
      button: e.pointerType === 'touch' ? 0 : e.button,
      shift: e.shiftKey,
      alt: e.altKey,
      ctrl: e.ctrlKey || e.metaKey,
      coarse: e.pointerType === 'touch' || e.pointerType === 'pen',
      touch: e.pointerType === 'touch',
      knob: el.closest?.('[data-knob]')?.getAttribute('data-knob') ?? undefined,
      labelKey: label?.getAttribute('data-key') ?? undefined,
      labelOwner: label?.getAttribute('data-id') ?? undefined,
      handle: handle?.getAttribute('data-handle') ?? undefined,
    };
  };

  // Fingers on the canvas: two make a pinch; one held still opens the context menu.
  const touches = useRef(new Map<number, Vec>());
  // The undo depth before a lone finger's press, while that finger is the only one down.
  const firstTouch = useRef<{ undoDepth: number } | null>(null);
  const longPress = useRef<{ timer: ReturnType<typeof setTimeout>; at: Vec; id: number } | null>(null);
  const endLongPress = () => {
    if (longPress.current) clearTimeout(longPress.current.timer);
    longPress.current = null;
  };
  useEffect(() => endLongPress, []);
  const local = (e: PointerEvent): Vec => {
    const r = svgRef.current!.getBoundingClientRect();
    return { x: e.clientX - r.left, y: e.clientY - r.top };
  };
  const pinchPair = (): [Vec, Vec] | null => {
    const [p, q] = [...touches.current.values()];
    return p && q ? [p, q] : null;
  };

  const onDown = (e: PointerEvent) => {
    setMenu(null);
    try {
      svgRef.current?.setPointerCapture?.(e.pointerId);
    } catch {
      // A pointer the platform no longer tracks cannot be captured; the press still counts.
    }
    if (e.pointerType === 'touch') {
      touches.current.set(e.pointerId, local(e));
      if (touches.current.size >= 2) {
        endLongPress();
        const pair = pinchPair();
        if (pair && ctl.op?.type !== 'pinch') ctl.pinchStart(pair[0], pair[1], firstTouch.current?.undoDepth);
        firstTouch.current = null;
        return;
      }
      const at = { x: e.clientX, y: e.clientY };
      const undoDepth = ctl.undoStack.length;
      firstTouch.current = { undoDepth };
      endLongPress();
      longPress.current = {
        at,
        id: e.pointerId,
        timer: setTimeout(() => {
          longPress.current = null;
          // The press was the start of a long press, not a click: what it made is taken back.
          ctl.takeBackPress(undoDepth);
          const r = svgRef.current?.getBoundingClientRect();
          if (!r) return;
          ctl.selectAt({ x: at.x - r.left, y: at.y - r.top });
          setContext({ x: at.x, y: at.y });
        }, LONG_PRESS_MS),
      };
    }
    (document.activeElement as HTMLElement | null)?.blur?.();
    ctl.press(input(e));
  };
  const onMove = (e: PointerEvent) => {
    if (e.pointerType === 'touch' && touches.current.has(e.pointerId)) {
      touches.current.set(e.pointerId, local(e));
      const lp = longPress.current;
      if (lp && lp.id === e.pointerId && Math.hypot(e.clientX - lp.at.x, e.clientY - lp.at.y) > LONG_PRESS_SLOP)
        endLongPress();
      if (ctl.op?.type === 'pinch') {
        const pair = pinchPair();
        if (pair) ctl.pinchMove(...pair);
        return;
      }
    }
    ctl.hover(input(e));
  };
  const onUp = (e: PointerEvent) => {
    if (e.pointerType === 'touch') {
      touches.current.delete(e.pointerId);
      endLongPress();
      firstTouch.current = null;
      // The pinch ends with its first finger; the other one lifting later does nothing more.
      if (ctl.op?.type === 'pinch' || touches.current.size > 0) {
        if (ctl.op?.type === 'pinch') ctl.release(input(e));
        return;
      }
    }
    ctl.release(input(e));
  };
  const onCancel = (e: PointerEvent) => {
    if (e.pointerType === 'touch') touches.current.delete(e.pointerId);
    endLongPress();
    ctl.cancelOp();
  };
  const onWheel = (e: WheelEvent) => {
    e.preventDefault();
    const r = svgRef.current!.getBoundingClientRect();
    ctl.wheel({ x: e.clientX - r.left, y: e.clientY - r.top }, e.deltaX, e.deltaY, e.ctrlKey || e.metaKey);
  };
  useEffect(() => {
    const el = svgRef.current;
    if (!el) return;
    el.addEventListener('wheel', onWheel, { passive: false });
    return () => el.removeEventListener('wheel', onWheel);
  });

  // The panel follows the board between drags, not during one: its values settle on release.
  const panelRevision = useRef('');
  if (
    !ctl.op ||
    (ctl.op.type !== 'move' &&
      ctl.op.type !== 'resize' &&
      ctl.op.type !== 'turn' &&
      ctl.op.type !== 'label' &&
      ctl.op.type !== 'pan')
  ) {
    panelRevision.current = `${ctl.revision}|${ctl.selection.join(',')}|${ctl.tool}`;
  }
  const { sendLines: sendLinesProp, openTool } = props;
  const sendLines = useCallback(
    (lines: string[]) => {
      if (lines.length === 0) return;
      // The board stays open; the notice offers the way to the graph.
      sendLinesProp(lines, t.objectsTab, {
        text: t.sentLines(lines.length),
        action: { label: t.openGraph, run: () => openTool('graph') },
      });
    },
    [sendLinesProp, openTool, t],
  );
  const b = ctl.board;
  const palette = useMemo(paletteColours, [lang]);
  const highlighted = [...ctl.selection, ...ctl.picks];
  const anchors = ctl.shownAnchors();
  let markup = '';
  try {
    markup = ctl.session.markup(ctl.view, highlighted, anchors, b.exam, palette);
  } catch {
    markup = '';
  }

  const info = toolInfo(ctl.tool);
  const hints = t.toolHints[ctl.tool];
  const waiting = ctl.boxCorner !== null || (ctl.tool === 'polygon' && ctl.picks.length > 0);
  const messageText = ctl.message ? t[ctl.message] : '';
  const hint =
    messageText || hintText(hints, ctl.picks.length, info.picks.length, waiting, (p, n) => t.pickCount(p, n));

  const toolButton = (id: GeoToolId, label?: string) => {
    const ti = toolInfo(id);
    return (
      <button
        type="button"
        class={`geo-tool-button${ctl.tool === id ? ' active' : ''}`}
        aria-pressed={ctl.tool === id}
        title={t.toolTitle(t.toolNames[id], ti.key)}
        data-tool={id}
        onClick={() => ctl.chooseTool(id)}
      >
        {label ?? t.toolNames[id]}
      </button>
    );
  };

  return (
    <section class={`geo-tool${b.exam ? ' geo-exam' : ''}`}>
      <div class="geo-toolbar" role="toolbar" aria-label={t.toolbar}>
        {toolButton('select')}
        {toolButton('bezier')}
        {toolButton('point')}
        {GROUPS.map((g) => (
          <span class="geo-group" key={g}>
            {toolButton(ctl.groupLast[g], g === 'construct' && !ctl.constructActive ? t.groups.construct : undefined)}
            <button
              type="button"
              class="geo-menu-button geo-group-more"
              aria-haspopup="menu"
              aria-expanded={menu === g}
              aria-label={t.groupTools(t.groups[g])}
              title={t.groupTools(t.groups[g])}
              onClick={() => setMenu(menu === g ? null : g)}
            >
              ▾
            </button>
            {menu === g && (
              <div class="geo-menu" role="menu" aria-label={t.groupTools(t.groups[g])}>
                {TOOLS.filter((x) => x.group === g).map((x) => (
                  <button
                    type="button"
                    role="menuitem"
                    key={x.id}
                    onClick={() => {
                      ctl.chooseTool(x.id);
                      setMenu(null);
                    }}
                  >
                    <span>{t.toolNames[x.id]}</span>
                    <kbd>{x.key}</kbd>
                  </button>
                ))}
              </div>
            )}
          </span>
        ))}
        {toolButton('angle')}
        {ctl.tool === 'regular' && (
          <label class="geo-option">
            {t.sides}
            <input
              type="number"
              min={3}
              max={60}
              step={1}
              value={ctl.sides}
              onChange={(e) => {
                const v = Math.round(Number((e.target as HTMLInputElement).value));
                if (Number.isFinite(v)) ctl.sides = Math.min(60, Math.max(3, v));
                rerender(0);
              }}
            />
          </label>
        )}
        {ctl.tool === 'rotate' && (
          <label class="geo-option">
            {t.turnBy}
            <input
              type="number"
              step={15}
              value={ctl.turnBy}
              onChange={(e) => {
                const v = Number((e.target as HTMLInputElement).value);
                if (Number.isFinite(v)) ctl.turnBy = v;
                rerender(0);
              }}
            />
            °
          </label>
        )}
        {coarse && (
          <>
            <button
              type="button"
              aria-pressed={ctl.regularShape}
              onClick={() => {
                ctl.regularShape = !ctl.regularShape;
                rerender(0);
              }}
            >
              {t.regularShape}
            </button>
            <button
              type="button"
              aria-pressed={ctl.fromCentre}
              onClick={() => {
                ctl.fromCentre = !ctl.fromCentre;
                rerender(0);
              }}
            >
              {t.fromCentre}
            </button>
          </>
        )}
        <button
          type="button"
          title={t.imageTitle}
          onClick={() =>
            void pickImage().then(
              (image) => image && ctl.addImage(image),
              () => {},
            )
          }
        >
          {t.image}
        </button>
        <span class="geo-spacer" />
        <button
          type="button"
          title={t.undo}
          aria-label={t.undo}
          disabled={ctl.undoStack.length === 0}
          onClick={() => ctl.undo()}
        >
          ↶
        </button>
        <button
          type="button"
          title={t.redo}
          aria-label={t.redo}
          disabled={ctl.redoStack.length === 0}
          onClick={() => ctl.redo()}
        >
          ↷
        </button>
        <span class="geo-group">
          <button
            type="button"
            class="geo-menu-button"
            aria-haspopup="menu"
            aria-expanded={menu === 'snap'}
            onClick={() => setMenu(menu === 'snap' ? null : 'snap')}
          >
            {t.snap}
          </button>
          {menu === 'snap' && (
            <div class="geo-menu" role="menu" aria-label={t.snap}>
              <Check label={t.snapGrid} on={b.snap} set={(v) => ctl.setBoard({ snap: v })} />
              <Check label={t.snapPoints} on={b.snapPoints} set={(v) => ctl.setBoard({ snapPoints: v })} />
              <Check label={t.snapGuides} on={b.guides} set={(v) => ctl.setBoard({ guides: v })} />
            </div>
          )}
        </span>
        <span class="geo-group">
          <button
            type="button"
            class="geo-menu-button"
            aria-haspopup="menu"
            aria-expanded={menu === 'view'}
            onClick={() => setMenu(menu === 'view' ? null : 'view')}
          >
            {t.view}
          </button>
          {menu === 'view' && (
            <div class="geo-menu" role="menu" aria-label={t.view}>
              <Check label={t.grid} on={b.grid} set={(v) => ctl.setBoard({ grid: v })} />
              <Check label={t.axes} on={b.axes} set={(v) => ctl.setBoard({ axes: v })} />
              <Check label={t.examView} on={b.exam} set={(v) => ctl.setBoard({ exam: v })} />
              <button
                type="button"
                role="menuitem"
                onClick={() => {
                  ctl.showEverything();
                  setMenu(null);
                }}
              >
                {t.showEverything}
              </button>
              <button
                type="button"
                role="menuitem"
                onClick={() => {
                  setShortcuts(true);
                  setMenu(null);
                }}
              >
                <span>{t.shortcuts}</span>
                <kbd>?</kbd>
              </button>
            </div>
          )}
        </span>
        <span class="geo-group">
          <button
            type="button"
            class="geo-menu-button"
            aria-haspopup="menu"
            aria-expanded={menu === 'export'}
            onClick={() => setMenu(menu === 'export' ? null : 'export')}
          >
            {t.export}
          </button>
          {menu === 'export' && (
            <ExportMenu ctl={ctl} palette={palette} notify={showNotice} close={() => setMenu(null)} />
          )}
        </span>
      </div>
      <div class="geo-body">
        <div class="geo-stage">
          <p class="geo-hint" role="status">
            {hint}
          </p>
          <svg
            ref={svgRef}
            class={`geo-canvas tool-${ctl.tool}`}
            role="img"
            aria-label={t.canvas}
            tabIndex={0}
            onPointerDown={onDown}
            onPointerMove={onMove}
            onPointerUp={onUp}
            onPointerCancel={onCancel}
            onPointerLeave={() => ctl.leave()}
            onDragOver={(e) => e.preventDefault()}
            onDrop={(e) => {
              e.preventDefault();
              const file = firstImageFile(e.dataTransfer?.files);
              if (!file) return;
              const r = svgRef.current!.getBoundingClientRect();
              const at = ctl.toBoard({ x: e.clientX - r.left, y: e.clientY - r.top });
              // Files that cannot be read are ignored.
              void importImage(file).then(
                (image) => image && ctl.addImage(image, at),
                () => {},
              );
            }}
            onContextMenu={(e) => {
              e.preventDefault();
              ctl.cancelOp();
              const p = input(e as unknown as PointerEvent);
              ctl.selectAt({ x: p.x, y: p.y });
              setContext({ x: e.clientX, y: e.clientY });
            }}
          >
            {!b.exam && (
              <GridAxes
                ctl={ctl}
                cx={b.view.cx}
                cy={b.view.cy}
                s={b.view.s}
                W={ctl.W}
                H={ctl.H}
                grid={b.grid}
                axes={b.axes}
              />
            )}
            <g class="geo-figure" dangerouslySetInnerHTML={{ __html: markup }} />
            <Overlay ctl={ctl} />
          </svg>
          <div class="geo-readout" aria-live="off">
            <span>{ctl.readout}</span>
            <span>{ctl.coords}</span>
          </div>
          {notice && (
            <p class="geo-notice" role="status">
              {notice}
            </p>
          )}
          {shortcuts && <Shortcuts close={() => setShortcuts(false)} />}
          {context && (
            <ContextMenu
              ctl={ctl}
              x={context.x}
              y={context.y}
              close={() => setContext(null)}
              showProperties={() => setTab('properties')}
            />
          )}
        </div>
        <Panel ctl={ctl} tab={tab} setTab={setTab} sendLines={sendLines} revision={panelRevision.current} />
      </div>
    </section>
  );
}

const Panel = memo(
  (p: {
    ctl: GeoController;
    tab: 'properties' | 'objects';
    setTab: (tab: 'properties' | 'objects') => void;
    sendLines: (lines: string[]) => void;
    revision: string;
  }) => <GeoPanel ctl={p.ctl} tab={p.tab} setTab={p.setTab} sendLines={p.sendLines} />,
);

function Check({ label, on, set }: { label: string; on: boolean; set: (v: boolean) => void }) {
  return (
    <label class="geo-check">
      <input type="checkbox" checked={on} onChange={(e) => set((e.target as HTMLInputElement).checked)} />
      {label}
    </label>
  );
}
