// The graph tool's side panel: tabs for the lines, the names they define, the answer
// history, the formulas and the tutorial, and the keypad docked at the foot when it is shown. The lines tab stays mounted
// while another tab is open, so its fields and scroll position survive a look at the others.
import type { ComponentChildren } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import type { Definition } from '../engine/worksheet';
import { FormulasTab, TutorialTab, type ReferenceProps } from '../reference/ReferenceTabs';
import { Indicator, useIndicator } from './ui/Segmented';
import type { HistoryEntry } from './state';
import type { MainTexts } from './ui/tables/main';

export type PanelTab = 'lines' | 'definitions' | 'history' | 'functions' | 'tutorial';
export const PANEL_TABS: readonly PanelTab[] = ['lines', 'definitions', 'history', 'functions', 'tutorial'];

/** The tab an arrow key moves to from `tab`, wrapping at both ends. */
export function tabAfter(tab: PanelTab, step: -1 | 1): PanelTab {
  const i = PANEL_TABS.indexOf(tab);
  return PANEL_TABS[(i + step + PANEL_TABS.length) % PANEL_TABS.length]!;
}

/** A definition's text as the Names tab shows it: without its leading `let` or `const`. */
export function definitionText(source: string): string {
  return source.trim().replace(/^(?:let|const)\s+/, '');
}

interface Props {
  t: MainTexts;
  definitions: readonly Definition[];
  history: readonly HistoryEntry[];
  /** Focus the line with this id (the lines tab is already being shown). */
  onGoTo: (id: string) => void;
  /** Insert a text as a new line (the lines tab is already being shown). */
  onInsert: (source: string) => void;
  onClearHistory: () => void;
  /** The lines tab's content. */
  children: ComponentChildren;
  /** Docked at the foot of the panel (the keypad), when given. */
  foot?: ComponentChildren;
  /** A new value brings the lines tab to the front (a template replaced the lines). */
  showLines?: number;
  /** What the formulas and tutorial tabs need; without it they stay empty. */
  reference?: ReferenceProps;
}

export function SidePanel(props: Props) {
  const { t } = props;
  const [tab, setTab] = useState<PanelTab>('lines');
  const list = useRef<HTMLDivElement>(null);
  const indicator = useIndicator(list, '[role="tab"][aria-selected="true"]', tab);
  const labels: Record<PanelTab, string> = {
    lines: t.lines,
    definitions: t.definitions,
    history: t.history,
    functions: t.functions,
    tutorial: t.tutorial,
  };
  useEffect(() => {
    if (props.showLines) setTab('lines');
  }, [props.showLines]);

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') return;
    event.preventDefault();
    const next = tabAfter(tab, event.key === 'ArrowLeft' ? -1 : 1);
    setTab(next);
    list.current?.querySelector<HTMLElement>(`#panel-tab-${next}`)?.focus();
  };

  return (
    <div class="side-panel-inner">
      <div ref={list} class="panel-tabs" role="tablist" onKeyDown={onKeyDown}>
        <Indicator {...indicator} />
        {PANEL_TABS.map((id) => (
          <button
            type="button"
            role="tab"
            key={id}
            id={`panel-tab-${id}`}
            aria-selected={tab === id}
            aria-controls={`panel-${id}`}
            tabIndex={tab === id ? 0 : -1}
            onClick={() => setTab(id)}
          >
            {labels[id]}
            {id === 'definitions' && props.definitions.length > 0 && (
              <span class="tab-badge">{props.definitions.length}</span>
            )}
          </button>
        ))}
      </div>
      <div class="panel-body">
        <div
          id="panel-lines"
          role="tabpanel"
          aria-labelledby="panel-tab-lines"
          hidden={tab !== 'lines'}
          class="tab-panel"
        >
          {props.children}
        </div>
        {tab === 'definitions' && (
          <div
            id="panel-definitions"
            role="tabpanel"
            aria-labelledby="panel-tab-definitions"
            class="tab-panel side-list"
          >
            {props.definitions.length === 0 ? (
              <p class="muted panel-empty">{t.noDefinitions}</p>
            ) : (
              <ul>
                {props.definitions.map((d) => (
                  <li key={d.id}>
                    <button
                      type="button"
                      class="side-item"
                      aria-label={t.goToLine(d.name)}
                      onClick={() => {
                        setTab('lines');
                        props.onGoTo(d.id);
                      }}
                    >
                      <span class="def-tag">{d.mutable ? t.changeable : t.locked}</span>
                      <span class="mono">{definitionText(d.source)}</span>
                    </button>
                  </li>
                ))}
              </ul>
            )}
          </div>
        )}
        {tab === 'history' && (
          <div id="panel-history" role="tabpanel" aria-labelledby="panel-tab-history" class="tab-panel side-list">
            {props.history.length === 0 ? (
              <p class="muted panel-empty">{t.noHistory}</p>
            ) : (
              <>
                <ul>
                  {props.history.map((entry) => (
                    <li key={entry.id}>
                      <button
                        type="button"
                        class="side-item"
                        aria-label={t.insert(entry.source)}
                        onClick={() => {
                          setTab('lines');
                          props.onInsert(entry.source);
                        }}
                      >
                        <span class="mono">{entry.source}</span>
                        <span class="mono history-result">= {entry.text}</span>
                      </button>
                    </li>
                  ))}
                </ul>
                <button type="button" class="bar-button clear-history" onClick={props.onClearHistory}>
                  {t.clearHistory}
                </button>
              </>
            )}
          </div>
        )}
        {tab === 'functions' && (
          <div id="panel-functions" role="tabpanel" aria-labelledby="panel-tab-functions" class="tab-panel">
            {props.reference && <FormulasTab reference={props.reference} />}
          </div>
        )}
        {tab === 'tutorial' && (
          <div id="panel-tutorial" role="tabpanel" aria-labelledby="panel-tab-tutorial" class="tab-panel">
            {props.reference && <TutorialTab reference={props.reference} />}
          </div>
        )}
      </div>
      {props.foot && <div class="keypad-dock">{props.foot}</div>}
    </div>
  );
}
