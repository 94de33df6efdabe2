// The graph's figure controls: the options toggle (figure style, exam templates,
// axes, graph settings, the exam figure's toggles) and the export menu. The view
// mounts them in its row of controls over the stage.
import type { ComponentChildren } from 'preact';
import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import type { FigureSettings, FigureStyle } from './figure-settings';
import { messages, type Lang } from '../app/ui/messages';
import { useLang, useTexts } from '../app/ui/texts';
import { figureTexts } from '../app/ui/tables/figure';
import { mainTexts } from '../app/ui/tables/main';
import { useDismiss } from './dismiss';
import { exportFigure, type ExportKind, type ExportResult, type FigureSource } from './figure-export';
import { FigureSettingsMenu } from './FigureSettingsMenu';
import { hiddenGuideCount, showHiddenGuides } from './guides';
import { FIGURE_TEMPLATES, templateName, templateNote, type FigureTemplate } from './templates';
import type { Range } from './viewport';

interface Props {
  figure: FigureSettings;
  onFigure: (figure: FigureSettings) => void;
  /** Replaces the worksheet by a template's lines (exam style, fit to its range). */
  onTemplate: (template: FigureTemplate) => void;
  /** The world window the view shows now, and how to show another one (fit with no margin). */
  bounds: Range;
  onWindow: (range: Range) => void;
  /** Ids of the point lines drawn now: hidden guides are counted only for them. */
  pointIds: readonly string[];
  /** What an export draws: the view's scene builder and options at the moment of the export. */
  exportSource: () => FigureSource | null;
  /** Shows a short notice (export saved or failed). */
  onNotice: (text: string) => void;
  /** Offer the 3D figure style (only once the 3D view exists). */
  has3d?: boolean;
  /** Further option controls (such as adding an image), shown after the templates menu. */
  children?: ComponentChildren;
  /** Show the export menu at the end of the row; false when the view places `ExportMenu` itself. */
  withExport?: boolean;
}

export function GraphControls(props: Props) {
  const { figure, onFigure } = props;
  const t = useTexts(mainTexts);
  const [open, setOpen] = useState(false);
  const exam = figure.style === 'exam';
  const styles: [FigureStyle, string][] = [['screen', t.graphView]];
  if (props.has3d) styles.push(['3d', t.view3d]);
  styles.push(['exam', t.examView]);
  const hidden = exam ? hiddenGuideCount(figure, props.pointIds) : 0;

  return (
    <div class="graph-controls">
      <div class="graph-options-box">
        <button
          type="button"
          class="options-toggle"
          aria-expanded={open}
          aria-controls="graph-options"
          onClick={() => setOpen(!open)}
        >
          {t.graphOptions}
        </button>
        {open && (
          <div id="graph-options" class="graph-options">
            <div class="segmented" role="group" aria-label={t.graphStyle}>
              {styles.map(([style, label]) => (
                <button
                  key={style}
                  type="button"
                  aria-pressed={figure.style === style}
                  onClick={() => onFigure({ ...figure, style })}
                >
                  {label}
                </button>
              ))}
            </div>
            {figure.style !== '3d' && (
              <>
                <TemplatesMenu onTemplate={props.onTemplate} />
                {props.children}
                <button
                  type="button"
                  aria-pressed={figure.axes}
                  onClick={() => onFigure({ ...figure, axes: !figure.axes })}
                >
                  {t.axes}
                </button>
                {figure.style === 'screen' && (
                  <FigureSettingsMenu
                    figure={figure}
                    onFigure={onFigure}
                    bounds={props.bounds}
                    onWindow={props.onWindow}
                  />
                )}
                {exam && (
                  <>
                    <button
                      type="button"
                      aria-pressed={figure.axisNumbers}
                      onClick={() => onFigure({ ...figure, axisNumbers: !figure.axisNumbers })}
                    >
                      {t.axisNumbers}
                    </button>
                    <button
                      type="button"
                      aria-pressed={figure.curveLabels}
                      onClick={() => onFigure({ ...figure, curveLabels: !figure.curveLabels })}
                    >
                      {t.curveLabels}
                    </button>
                    {hidden > 0 && (
                      <button type="button" onClick={() => onFigure(showHiddenGuides(figure))}>
                        {t.guidesBack(hidden)}
                      </button>
                    )}
                  </>
                )}
              </>
            )}
          </div>
        )}
      </div>
      {figure.style !== '3d' && props.withExport !== false && (
        <ExportMenu exportSource={props.exportSource} onNotice={props.onNotice} />
      )}
    </div>
  );
}

/** Moves focus between a menu's items with the arrow keys, Home and End. */
function onMenuKeys(event: KeyboardEvent) {
  const list = event.currentTarget as HTMLElement;
  const items = [...list.querySelectorAll<HTMLElement>('[role="menuitem"]:not([disabled])')];
  if (items.length === 0) return;
  const at = items.indexOf(document.activeElement as HTMLElement);
  let next = -1;
  if (event.key === 'ArrowDown') next = (at + 1) % items.length;
  else if (event.key === 'ArrowUp') next = (at - 1 + items.length) % items.length;
  else if (event.key === 'Home') next = 0;
  else if (event.key === 'End') next = items.length - 1;
  if (next < 0) return;
  event.preventDefault();
  items[next]?.focus();
}

interface MenuProps<T> {
  label: string;
  listLabel: string;
  items: readonly { key: string; value: T; text: string; note?: string }[];
  onChoose: (value: T) => void;
  disabled?: boolean;
  className: string;
}

/** A drop-down list under a button; it closes on Escape, a pointer down outside, or a choice. */
export function DropMenu<T>({ label, listLabel, items, onChoose, disabled, className }: MenuProps<T>) {
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  const close = useCallback((how: 'escape' | 'outside') => {
    setOpen(false);
    if (how === 'escape') button.current?.focus();
  }, []);
  useDismiss(open, box, close);
  // An opened list takes the focus, so the arrow keys and Enter work on its items at once.
  useEffect(() => {
    if (open) box.current?.querySelector<HTMLElement>('[role="menuitem"]')?.focus();
  }, [open]);
  return (
    <div class={`menu ${className}`} ref={box}>
      <button
        ref={button}
        type="button"
        class="menu-button"
        aria-haspopup="menu"
        aria-expanded={open}
        disabled={disabled}
        onClick={() => setOpen(!open)}
        onKeyDown={(event) => {
          if (event.key === 'ArrowDown' && !open) {
            event.preventDefault();
            setOpen(true);
          }
        }}
      >
        {label}
      </button>
      {open && (
        <div class="menu-panel" role="menu" aria-label={listLabel} onKeyDown={onMenuKeys}>
          {items.map((item) => (
            <button
              key={item.key}
              type="button"
              role="menuitem"
              class="menu-item"
              onClick={() => {
                setOpen(false);
                onChoose(item.value);
              }}
            >
              <span class="menu-item-text">{item.text}</span>
              {item.note && <span class="menu-item-note muted">{item.note}</span>}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}

function TemplatesMenu({ onTemplate }: { onTemplate: (template: FigureTemplate) => void }) {
  const lang = useLang();
  const f = useTexts(figureTexts);
  return (
    <DropMenu
      className="templates-menu"
      label={f.templates}
      listLabel={f.templatesList}
      items={FIGURE_TEMPLATES.map((tpl) => ({
        key: tpl.id,
        value: tpl,
        text: templateName(tpl, lang),
        note: templateNote(tpl, lang),
      }))}
      onChoose={onTemplate}
    />
  );
}

/** The notice text for an export's outcome; nothing for a download or a closed dialog. */
export function exportNotice(done: ExportResult, lang: Lang): string | null {
  const f = messages(figureTexts, lang);
  if (done.result.outcome === 'saved') return f.exportSaved(done.name);
  if (done.result.outcome === 'failed') return f.exportFailed(done.result.error);
  return null;
}

interface ExportProps {
  exportSource: () => FigureSource | null;
  onNotice: (text: string) => void;
}

export function ExportMenu({ exportSource, onNotice }: ExportProps) {
  const lang = useLang();
  const t = useTexts(mainTexts);
  const f = useTexts(figureTexts);
  const [busy, setBusy] = useState(false);
  const run = async (kind: ExportKind) => {
    const source = exportSource();
    if (!source || busy) return;
    setBusy(true);
    try {
      const text = exportNotice(await exportFigure(kind, source, f.pngFailed), lang);
      if (text) onNotice(text);
    } finally {
      setBusy(false);
    }
  };
  return (
    <DropMenu<ExportKind>
      className="export-menu"
      label={t.exportLabel}
      listLabel={f.exportList}
      disabled={busy}
      items={[
        { key: 'svg', value: 'svg', text: f.exportSvg },
        { key: 'png', value: 'png', text: f.exportPng },
        { key: 'pdf', value: 'pdf', text: f.exportPdf },
        { key: 'tikz', value: 'tikz', text: f.exportTikz },
      ]}
      onChoose={(kind) => void run(kind)}
    />
  );
}
