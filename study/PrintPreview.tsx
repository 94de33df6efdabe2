// The print preview: every block is first laid out unseen at the column width and
// measured (again once the fonts have loaded), the core puts the heights into columns
// and pages, and the pages are drawn at paper size, scaled to fit the panel. The same
// pages are what the print dialog prints.
import { memo } from 'preact/compat';
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import { useTexts } from '../app/ui/texts';
import type { CalcSettings } from '../app/ui/tool';
import { teachingTexts } from '../app/ui/tables/teaching';
import { RichLine, RichText } from './rich-text';
import type { FigurePainter } from './sheet-figure';
import type { PrintableSheet, SheetItem, SheetLayout, StudyCore } from './study-core';

export const PX_PER_MM = 96 / 25.4;
const FIGURE_INSET_MM = 6;
const SPACE_LINE_MM = 8;

/** The problem text with a line break before "①" split into the prompt and its choices. */
export function splitChoices(text: string): { prompt: string; choices: string[] } {
  const at = text.search(/\n①/);
  if (at < 0) return { prompt: text, choices: [] };
  const row = text.slice(at + 1);
  return { prompt: text.slice(0, at), choices: row.split(/(?: |\u2003){2,}/).filter((c) => c.trim() !== '') };
}

export function zoomFor(panelWidth: number, paperWidthMm: number): number {
  const paper = paperWidthMm * PX_PER_MM;
  return Math.max(0.05, Math.min(1, (panelWidth - 32) / paper));
}

interface BlockProps {
  item: SheetItem;
  n: number;
  figureSvg: (item: SheetItem) => string | null;
  figureWidthPx: number;
  /** Changes whenever a figure could draw differently (settings, symbolic answers). */
  figureStamp: string;
}

// Blocks are the bulk of a long sheet: one is drawn again only when its own item changed.
const ProblemBlock = memo(
  ProblemBlockView,
  (a, b) => a.item === b.item && a.n === b.n && a.figureWidthPx === b.figureWidthPx && a.figureStamp === b.figureStamp,
);
const AnswerBlock = memo(AnswerBlockView, (a, b) => a.item === b.item && a.n === b.n);

function ProblemBlockView({ item, n, figureSvg, figureWidthPx }: BlockProps) {
  const t = useTexts(teachingTexts);
  const { prompt, choices } = splitChoices(item.text);
  const lines = prompt.split('\n');
  const svg = item.figure ? figureSvg(item) : null;
  return (
    <div class="sheet-block problem" data-n={n}>
      <div class="sheet-block-text">
        {lines.map((line, k) => (
          <p key={k}>
            {k === 0 && <b class="sheet-num">{n}.</b>}
            <RichLine line={line} />
            {k === lines.length - 1 && item.points > 0 && (
              <span class="sheet-points"> {t.problemPoints(item.points)}</span>
            )}
          </p>
        ))}
      </div>
      {choices.length > 0 && (
        <div class="sheet-choices">
          {choices.map((c, k) => (
            <span key={k}>
              <RichLine line={c.trim()} />
            </span>
          ))}
        </div>
      )}
      {item.figure && (
        <div class="sheet-figure-box" style={{ width: `${figureWidthPx * item.figure.width}px` }}>
          {svg !== null && <div dangerouslySetInnerHTML={{ __html: svg }} />}
        </div>
      )}
      {item.space > 0 && <div class="sheet-space" style={{ height: `${item.space * SPACE_LINE_MM}mm` }} />}
    </div>
  );
}

function AnswerBlockView({ item, n }: { item: SheetItem; n: number }) {
  const t = useTexts(teachingTexts);
  return (
    <div class="sheet-block answer">
      <b class="sheet-num">{n}.</b>
      {item.answer.trim() === '' ? <span>{t.emptyAnswer}</span> : <RichText text={item.answer} />}
    </div>
  );
}

function Header({ sheet }: { sheet: PrintableSheet }) {
  const t = useTexts(teachingTexts);
  return (
    <header class="sheet-header">
      <h1>{sheet.title}</h1>
      {sheet.subtitle !== '' && <p class="sheet-subtitle">{sheet.subtitle}</p>}
      {sheet.nameLine && (
        <p class="sheet-name">
          <span>{t.classLabel}</span>
          <span class="blank short" />
          <span>{t.nameLabel}</span>
          <span class="blank long" />
        </p>
      )}
      {sheet.instructions !== '' && <RichText class="sheet-instructions" text={sheet.instructions} />}
    </header>
  );
}

export interface PrintPreviewProps {
  sheet: PrintableSheet;
  study: StudyCore;
  painter: FigurePainter | null;
  settings: CalcSettings;
  /** Grows when figures may draw differently (symbolic answers arrived). */
  figureVersion: number;
  /** Called with the time the last layout took, in milliseconds. */
  onLaidOut?: (ms: number) => void;
}

export function PrintPreview(props: PrintPreviewProps) {
  const { sheet, study } = props;
  const t = useTexts(teachingTexts);
  const measure = useRef<HTMLDivElement>(null);
  const panel = useRef<HTMLDivElement>(null);
  const [layout, setLayout] = useState<SheetLayout | null>(null);
  const [fontsReady, setFontsReady] = useState(0);
  const [panelWidth, setPanelWidth] = useState(800);

  const metrics = useMemo(() => study.pageMetrics(sheet.paper, sheet.columns), [study, sheet.paper, sheet.columns]);
  const columnPx = metrics.columnWidth * PX_PER_MM;
  const figureWidthPx = columnPx - FIGURE_INSET_MM * PX_PER_MM;

  const figureStamp = `${props.settings.angle}:${props.settings.complex}:${props.figureVersion}`;
  const figureSvg = (item: SheetItem): string | null => {
    if (!item.figure || !props.painter) return null;
    try {
      return props.painter.svg(item.figure, figureWidthPx * item.figure.width, props.settings);
    } catch {
      return null;
    }
  };

  // Math and Korean faces load when their glyphs first show, which may be after the first
  // measure: lay the pages out again whenever a load finishes, so the preview never keeps
  // heights taken with a stand-in font.
  useEffect(() => {
    const fonts = document.fonts;
    if (!fonts) return;
    let live = true;
    const remeasure = () => live && setFontsReady((n) => n + 1);
    fonts.ready.then(remeasure).catch(() => {});
    fonts.addEventListener?.('loadingdone', remeasure);
    return () => {
      live = false;
      fonts.removeEventListener?.('loadingdone', remeasure);
    };
  }, []);

  useLayoutEffect(() => {
    const el = panel.current;
    if (!el) return;
    const read = () => setPanelWidth(el.clientWidth || 800);
    read();
    const observer = typeof ResizeObserver === 'function' ? new ResizeObserver(read) : null;
    observer?.observe(el);
    return () => observer?.disconnect();
  }, []);

  // Measure every block unseen and lay the heights out into pages.
  useLayoutEffect(() => {
    const box = measure.current;
    if (!box) return;
    const started = performance.now();
    const height = (el: Element | null) => (el ? el.getBoundingClientRect().height : 0);
    const problems = Array.from(box.querySelectorAll('.measure-problems > .sheet-block'), height);
    const answers = Array.from(box.querySelectorAll('.measure-answers > .sheet-block'), height);
    try {
      setLayout(
        study.layout({
          paper: sheet.paper,
          columns: sheet.columns,
          answerKey: sheet.answerKey,
          header: height(box.querySelector('.sheet-header')),
          answerTitle: height(box.querySelector('.sheet-answers-title')),
          problems,
          answers,
        }),
      );
    } catch {
      setLayout(null);
    }
    const ms = performance.now() - started;
    // Kept on the element for measurements of long sheets.
    panel.current?.setAttribute('data-layout-ms', ms.toFixed(1));
    props.onLaidOut?.(ms);
  }, [sheet, fontsReady, props.figureVersion, columnPx, t]);

  const zoom = zoomFor(panelWidth, metrics.width);
  const pages = layout?.pages ?? [];
  const total = pages.length;
  const block = (kind: 'problems' | 'answers', k: number) => {
    const item = sheet.problems[k];
    if (!item) return null;
    return kind === 'problems' ? (
      <ProblemBlock
        key={item.id}
        item={item}
        n={k + 1}
        figureSvg={figureSvg}
        figureWidthPx={figureWidthPx}
        figureStamp={figureStamp}
      />
    ) : (
      <AnswerBlock key={item.id} item={item} n={k + 1} />
    );
  };

  return (
    <div class="sheet-preview" ref={panel}>
      <div class="sheet-measure" ref={measure} aria-hidden="true" style={{ width: `${metrics.columnWidth}mm` }}>
        <Header sheet={sheet} />
        <h2 class="sheet-answers-title">{t.answers}</h2>
        <div class="measure-problems">
          {sheet.problems.map((item, k) => (
            <ProblemBlock
              key={item.id}
              item={item}
              n={k + 1}
              figureSvg={figureSvg}
              figureWidthPx={figureWidthPx}
              figureStamp={figureStamp}
            />
          ))}
        </div>
        <div class="measure-answers">
          {sheet.problems.map((item, k) => (
            <AnswerBlock key={item.id} item={item} n={k + 1} />
          ))}
        </div>
      </div>
      <div class="sheet-pages" style={{ zoom: String(zoom) }} data-pages={total}>
        {pages.map((page, p) => {
          const footer = t.pageFooter(p + 1, total);
          return (
            <section
              key={p}
              class={`sheet-page ${page.kind}`}
              aria-label={footer}
              style={{
                width: `${metrics.width}mm`,
                height: `${metrics.height}mm`,
                '--page-height': `${metrics.height}mm`,
              }}
            >
              {page.first && page.kind === 'problems' && <Header sheet={sheet} />}
              {page.first && page.kind === 'answers' && <h2 class="sheet-answers-title">{t.answers}</h2>}
              <div
                class="sheet-columns"
                style={{
                  gridTemplateColumns:
                    sheet.columns === 1 ? '1fr' : `${metrics.columnWidth}mm ${metrics.columnWidth}mm`,
                }}
              >
                {page.columns.map((column, c) => (
                  <div key={c} class="sheet-column">
                    {column.map((k) => block(page.kind, k))}
                  </div>
                ))}
              </div>
              <footer class="sheet-footer">{footer}</footer>
            </section>
          );
        })}
      </div>
    </div>
  );
}
