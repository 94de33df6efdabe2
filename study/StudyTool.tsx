// The study tool: Practice and Worksheet views over the core's practice bank, with the
// printable worksheet it keeps in the local store (the project stores the same record).
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { readText, storeKeys } from '../app/ui/local-store';
import { useLang, useTexts } from '../app/ui/texts';
import { teachingTexts } from '../app/ui/tables/teaching';
import type { ToolProps } from '../app/ui/tool';
import { engineText, type EngineText } from '../engine/text';
import { PracticeView } from './PracticeView';
import { PrintPreview } from './PrintPreview';
import { SheetEditor } from './SheetEditor';
import { FigurePainter } from './sheet-figure';
import { StudyCore, type PrintableSheet, type SheetItem } from './study-core';
import { loadSheet, loadView, saveSheet, saveView, type StudyView } from './study-state';
import './study.css';

/** Paper size with no margins while the tool is shown, and print of the pages only. */
function usePrintSetup(shown: boolean, paper: { width: number; height: number }, pages: () => Element | null) {
  useEffect(() => {
    if (!shown) return;
    const style = document.createElement('style');
    style.dataset.studyPrint = '';
    style.textContent = `@page { size: ${paper.width}mm ${paper.height}mm; margin: 0; }`;
    document.head.appendChild(style);
    // Print shows only the path from the page root down to the pages.
    const marked: Element[] = [];
    for (let el = pages()?.parentElement ?? null; el; el = el.parentElement) {
      el.classList.add('sheet-print-path');
      marked.push(el);
    }
    return () => {
      style.remove();
      for (const el of marked) el.classList.remove('sheet-print-path');
    };
  });
}

export function StudyTool(props: ToolProps) {
  const { core } = props;
  const lang = useLang();
  const t = useTexts(teachingTexts);
  const study = useMemo(() => {
    try {
      return new StudyCore(core);
    } catch {
      return null;
    }
  }, [core]);
  const engine = useMemo<EngineText | null>(() => {
    try {
      return engineText(core.module);
    } catch {
      return null;
    }
  }, [core]);
  const [figureVersion, setFigureVersion] = useState(0);
  const painter = useMemo(() => new FigurePainter(core, () => setFigureVersion((n) => n + 1)), [core]);
  useEffect(() => () => painter.release(), [painter]);

  const [view, setView] = useState<StudyView>(loadView);
  const [sheet, setSheetState] = useState<PrintableSheet | null>(() => (study ? loadSheet(study, lang) : null));
  const root = useRef<HTMLDivElement>(null);

  // A project opened elsewhere writes the stored sheet: read it again when the tool is shown
  // and the stored text is not what this tool last read or wrote.
  const known = useRef<string | undefined>(readText(storeKeys.worksheet));
  useEffect(() => {
    if (!props.active || !study) return;
    const stored = readText(storeKeys.worksheet);
    if (stored === known.current) return;
    known.current = stored;
    setSheetState(loadSheet(study, lang));
  }, [props.active, study]);

  const setSheet = (next: PrintableSheet) => {
    setSheetState(next);
    saveSheet(next);
    known.current = readText(storeKeys.worksheet);
  };
  const choose = (next: StudyView) => {
    setView(next);
    saveView(next);
  };
  const append = (items: SheetItem[]) => {
    if (sheet) setSheet({ ...sheet, problems: [...sheet.problems, ...items] });
  };

  // Measured once per paper and column count, not on every render.
  const paper = useMemo(
    () => (sheet && study ? study.pageMetrics(sheet.paper, sheet.columns) : { width: 210, height: 297 }),
    [study, sheet?.paper, sheet?.columns],
  );
  usePrintSetup(props.active && view === 'worksheet', paper, () => root.current?.querySelector('.sheet-pages') ?? null);

  if (!study || !sheet)
    return (
      <section class="study-tool">
        <p class="study-error">{t.noStudy}</p>
      </section>
    );

  const count = sheet.problems.length;
  return (
    <section class="study-tool" ref={root}>
      <div class="study-views" role="group" aria-label={t.viewGroup}>
        <button type="button" aria-pressed={view === 'practice'} onClick={() => choose('practice')}>
          {t.viewPractice}
        </button>
        <button type="button" aria-pressed={view === 'worksheet'} onClick={() => choose('worksheet')}>
          {t.viewSheet}
          {count > 0 && <span class="count"> {count}</span>}
        </button>
      </div>
      {/* Practice stays mounted: its problem and score last while the tool is open. */}
      <div class="study-practice" hidden={view !== 'practice'}>
        <PracticeView
          core={core}
          study={study}
          engine={engine}
          keypad={props.keypad}
          settings={props.settings}
          onAdd={append}
          onBatch={(items) => {
            append(items);
            choose('worksheet');
            props.onNotice({ text: t.batchAdded(items.length) });
          }}
        />
      </div>
      {view === 'worksheet' && (
        <div class="study-sheet">
          <SheetEditor
            sheet={sheet}
            onChange={setSheet}
            study={study}
            calculatorLines={props.worksheetSources}
            onFailure={(text) => props.onNotice({ text })}
          />
          <PrintPreview
            sheet={sheet}
            study={study}
            painter={painter}
            settings={props.settings}
            figureVersion={figureVersion}
          />
        </div>
      )}
    </section>
  );
}
