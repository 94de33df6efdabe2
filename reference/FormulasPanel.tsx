// The formulas tab: the formula library (search, subject chips, favorites, recently used,
// an inputs form with a live result) and the function reference. Results come from a
// private worksheet of the core that shares the application's symbolic cache.
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { Core } from '../engine/core';
import { engineText } from '../engine/text';
import { Worksheet, worksheetModule, type LineResult } from '../engine/worksheet';
import { engineMessage, errorText } from '../app/ui/error-text';
import { MAX_TEXT } from '../app/ui/lines';
import { MathText } from '../app/ui/MathText';
import { messages, type Lang } from '../app/ui/messages';
import type { NumberFormat } from '../engine/results';
import { Segmented } from '../app/ui/Segmented';
import type { CalcSettings } from '../app/ui/tool';
import { symbolicSession } from '../app/ui/symbolic-session';
import { formulaTexts, type FormulaTexts } from '../app/ui/tables/formulas';
import { SUBJECTS, type Formula } from './formula-library';
import {
  formulaLines,
  readLibraryState,
  saveLibraryState,
  sections,
  toggleFavorite,
  used,
  type LibraryState,
  type SubjectChoice,
} from './formula-logic';
import { REFERENCE } from './function-reference';
import { liveResult, shownNumber, type LiveResult } from './live-result';
import './reference.css';

export interface FormulasPanelProps {
  core: Core;
  lang: Lang;
  settings: CalcSettings;
  format: NumberFormat;
  /** The names the worksheet defines now. */
  taken: () => ReadonlySet<string>;
  /** Adds the lines to the worksheet, announced with the formula's name. */
  onInsert: (lines: readonly string[], name: string) => void;
}

type View = 'library' | 'reference';

export function FormulasPanel(props: FormulasPanelProps) {
  const t = messages(formulaTexts, props.lang);
  const [view, setView] = useState<View>('library');
  return (
    <div class="formulas">
      <Segmented
        label={t.views}
        value={view}
        options={[
          ['library', t.library],
          ['reference', t.reference],
        ]}
        onChange={setView}
        class="formulas-views"
      />
      {view === 'library' ? <Library {...props} t={t} /> : <Reference lang={props.lang} />}
    </div>
  );
}

function Library(props: FormulasPanelProps & { t: FormulaTexts }) {
  const { t, lang } = props;
  const [query, setQuery] = useState('');
  const [subject, setSubject] = useState<SubjectChoice>('all');
  const [state, setState] = useState<LibraryState>(() => readLibraryState());
  const [open, setOpen] = useState<string | null>(null);
  const change = (next: LibraryState) => {
    setState(next);
    saveLibraryState(next);
  };
  const found = sections(state, query, subject, t.subjects, lang);
  const row = (section: string) => (formula: Formula) => {
    const key = `${section}:${formula.id}`;
    return (
      <FormulaRow
        key={key}
        rowKey={key}
        formula={formula}
        {...props}
        open={open === key}
        onToggle={() => setOpen(open === key ? null : key)}
        favorite={state.favorites.includes(formula.id)}
        onFavorite={() => change(toggleFavorite(state, formula.id))}
        onInserted={(lines) => {
          change(used(state, formula.id));
          props.onInsert(lines, formula.name[lang]);
        }}
      />
    );
  };
  const chips: readonly SubjectChoice[] = ['all', ...SUBJECTS];
  return (
    <div class="formula-library">
      <input
        type="search"
        class="formula-search"
        aria-label={t.search}
        placeholder={t.searchPlaceholder}
        value={query}
        onInput={(e) => setQuery(e.currentTarget.value)}
      />
      <div class="formula-chips" role="group">
        {chips.map((id) => (
          <button type="button" key={id} class="chip" aria-pressed={subject === id} onClick={() => setSubject(id)}>
            {id === 'all' ? t.all : t.subjects[id]}
          </button>
        ))}
      </div>
      {found.favorites.length > 0 && (
        <section class="formula-section" aria-label={t.favorites}>
          <h3>{t.favorites}</h3>
          <ul>{found.favorites.map(row('fav'))}</ul>
        </section>
      )}
      {found.recent.length > 0 && (
        <section class="formula-section" aria-label={t.recent}>
          <h3>{t.recent}</h3>
          <ul>{found.recent.map(row('recent'))}</ul>
        </section>
      )}
      <section class="formula-section" aria-label={subject === 'all' ? t.everything : t.subjects[subject]}>
        <h3>
          {subject === 'all' ? t.everything : t.subjects[subject]} <span class="formula-count">{found.all.length}</span>
        </h3>
        {found.all.length === 0 ? <p class="muted formula-none">{t.none}</p> : <ul>{found.all.map(row('all'))}</ul>}
      </section>
    </div>
  );
}

interface RowProps extends FormulasPanelProps {
  t: FormulaTexts;
  rowKey: string;
  formula: Formula;
  open: boolean;
  onToggle: () => void;
  favorite: boolean;
  onFavorite: () => void;
  onInserted: (lines: readonly string[]) => void;
}

function FormulaRow(props: RowProps) {
  const { t, formula, lang } = props;
  const name = formula.name[lang];
  const id = `formula-${props.rowKey.replace(/[^a-z0-9-]/gi, '-')}`;
  return (
    <li class={props.open ? 'formula-row open' : 'formula-row'}>
      <div class="formula-head">
        <button
          type="button"
          class="formula-toggle"
          aria-expanded={props.open}
          aria-controls={id}
          aria-label={t.open(name)}
          onClick={props.onToggle}
        >
          <span class="formula-name">{name}</span>
          <MathText text={formula.formula} class="formula-text" />
        </button>
        <button
          type="button"
          class="formula-star"
          aria-pressed={props.favorite}
          aria-label={t.favorite(name)}
          title={t.favorite(name)}
          onClick={props.onFavorite}
        >
          {props.favorite ? '★' : '☆'}
        </button>
      </div>
      {props.open && <FormulaForm {...props} id={id} />}
    </li>
  );
}

function FormulaForm(props: RowProps & { id: string }) {
  const { t, formula, lang } = props;
  const [values, setValues] = useState<Record<number, string>>({});
  const lines = formulaLines(formula, values);
  const shown = useLiveResult(props.core, props.settings, props.format, lang, formula, lines);
  const insert = () => props.onInserted(formulaLines(formula, values, props.taken()));
  return (
    <div id={props.id} class="formula-form">
      {formula.inputs.map((input, i) => (
        <label key={input.name} class="formula-input">
          <span class="formula-input-name">
            <MathText text={input.name} />
          </span>
          <span class="formula-note">{input.fn ? `${input.note[lang]}, ${t.fnHint}` : input.note[lang]}</span>
          <input
            type="text"
            inputMode={input.fn ? 'text' : 'decimal'}
            autocomplete="off"
            spellcheck={false}
            maxLength={MAX_TEXT}
            value={values[i] ?? input.value}
            onInput={(e) => {
              const text = e.currentTarget.value;
              setValues((v) => ({ ...v, [i]: text }));
            }}
          />
        </label>
      ))}
      <div class="formula-result" aria-live="polite">
        <span class="formula-result-label">{t.result}</span>
        <ResultView result={shown} t={t} />
      </div>
      <button type="button" class="bar-button formula-insert" onClick={insert}>
        {t.insert}
      </button>
    </div>
  );
}

function ResultView({ result, t }: { result: LiveResult; t: FormulaTexts }) {
  switch (result.kind) {
    case 'working':
      return <span class="muted">{t.working}</span>;
    case 'error':
      return <span class="error">{result.text}</span>;
    case 'plain':
      return <span>{result.text}</span>;
    case 'math':
      return <MathText text={result.text} class="result-math" />;
    case 'graph':
      return <span class="muted">{t.graphNote}</span>;
    case 'value': {
      const unit = result.unit ? ` ${result.unit}` : '';
      if (result.exact) {
        return (
          <span class="formula-value">
            <MathText text={result.exact} class="result-math" />
            {unit}
            <span class="formula-decimal">
              ≈ {shownNumber(result.text)}
              {unit}
            </span>
          </span>
        );
      }
      return (
        <span class="formula-value">
          {shownNumber(result.text)}
          {unit}
        </span>
      );
    }
  }
}

/**
 * The formula's lines in a private worksheet of the core, as lines "0", "1", …; what they
 * show is read again when the lines, the settings or a symbolic answer change.
 */
function useLiveResult(
  core: Core,
  settings: CalcSettings,
  format: NumberFormat,
  lang: Lang,
  formula: Formula,
  lines: readonly string[],
): LiveResult {
  const [, setAnswered] = useState(0);
  const sheet = useRef<Worksheet | null>(null);
  const sheetCore = useRef(core);
  // The settings the worksheet holds.
  const applied = useRef<CalcSettings>(settings);
  const text = useMemo(() => engineText(core.module), [core]);
  const symbolic = useMemo(() => symbolicSession(core.module), [core]);
  const [failure, setFailure] = useState<string | null>(null);
  // A restarted core gets a worksheet of its own; the old one goes with its module.
  if (sheetCore.current !== core) {
    sheetCore.current = core;
    sheet.current = null;
  }
  // A module that trapped is not asked again; the restarted core brings a new worksheet.
  if (!sheet.current && failure === null) {
    try {
      sheet.current = new Worksheet(worksheetModule(core.module), settings);
      applied.current = settings;
    } catch (error) {
      sheet.current = null;
      if (failure === null) setFailure(errorText(error));
    }
  }
  const ws = sheet.current;
  useEffect(() => {
    if (!ws) return undefined;
    const detach = symbolic?.engine.attach(ws.raw, () => setAnswered((n) => n + 1));
    return () => {
      try {
        detach?.();
        ws.release();
      } catch {
        // A module that trapped is being replaced.
      }
    };
  }, [ws, symbolic]);
  let results: (LineResult | null)[] = [];
  let error = failure;
  if (ws && !ws.released) {
    try {
      if (applied.current !== settings) {
        ws.updateSettings(settings);
        applied.current = settings;
      }
      ws.sync(lines.map((source, i) => ({ id: String(i), source })));
      const byId = new Map(ws.results().map((r) => [r.id, r]));
      results = lines.map((_, i) => byId.get(String(i)) ?? null);
    } catch (e) {
      error = errorText(e);
    }
  }
  // Questions the lines raised go to the symbolic worker once drawn.
  useEffect(() => {
    if (ws && !ws.trapped && !ws.released) symbolic?.engine.pump();
  });
  if (error !== null) return { kind: 'error', text: engineMessage(error, lang) };
  return liveResult(formula, results, format, text, lang);
}

function Reference({ lang }: { lang: Lang }) {
  return (
    <div class="function-reference">
      {REFERENCE.map((group) => (
        <section key={group.title.en} class="reference-group">
          <h3>{group.title[lang]}</h3>
          <dl>
            {group.items.map((item) => (
              <div key={item.syntax} class="reference-item">
                <dt>
                  <code>{lang === 'ko' && item.syntaxKo ? item.syntaxKo : item.syntax}</code>
                </dt>
                <dd>{item.note[lang]}</dd>
              </div>
            ))}
          </dl>
        </section>
      ))}
    </div>
  );
}
