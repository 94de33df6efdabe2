// The side panel's formulas and tutorial tabs. Their panels are loaded on first use; until
// one has loaded, its tab shows nothing and is marked busy. Once loaded, a panel is drawn
// with its tab: the tab unmounts it whenever another tab is chosen.
import type { ComponentType } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import type { Core } from '../engine/core';
import type { Lang } from '../app/ui/messages';
import type { NumberFormat } from '../engine/results';
import type { CalcSettings } from '../app/ui/tool';
import type { FormulasPanelProps } from './FormulasPanel';
import type { LessonTool } from './lessons';
import type { TutorialPanelProps } from './TutorialPanel';

/** What the graph tool hands both reference tabs. */
export interface ReferenceProps {
  core: Core;
  lang: Lang;
  settings: CalcSettings;
  format: NumberFormat;
  /** The names the worksheet defines now. */
  taken: () => ReadonlySet<string>;
  /** Appends lines to the worksheet and says "{label} added. …". */
  onInsertLines: (lines: readonly string[], label: string) => void;
  /** Switches to another tool. */
  openTool?: (tool: LessonTool) => void;
}

/** A panel's code, fetched on first use and kept, so that opening its tab again shows it at once. */
interface LazyView<P> {
  view: ComponentType<P> | null;
  load: () => Promise<ComponentType<P>>;
}

function lazyView<P>(fetch: () => Promise<ComponentType<P>>): LazyView<P> {
  const lazy: LazyView<P> = {
    view: null,
    load: () =>
      fetch().then((component) => {
        lazy.view = component;
        return component;
      }),
  };
  return lazy;
}

function useLoaded<P>(lazy: LazyView<P>, onError?: (error: unknown) => void): ComponentType<P> | null {
  const [view, setView] = useState<ComponentType<P> | null>(() => lazy.view);
  useEffect(() => {
    if (view) return;
    let live = true;
    lazy.load().then(
      (component) => live && setView(() => component),
      (error: unknown) => live && onError?.(error),
    );
    return () => {
      live = false;
    };
  }, []);
  return view;
}

const formulasView = lazyView(() => import('./FormulasPanel').then((m) => m.FormulasPanel));
const tutorialView = lazyView(() => import('./TutorialPanel').then((m) => m.TutorialPanel));

export function FormulasTab({ reference }: { reference: ReferenceProps }) {
  const View = useLoaded<FormulasPanelProps>(formulasView);
  if (!View) return <div class="reference-loading" aria-busy="true" />;
  return (
    <View
      core={reference.core}
      lang={reference.lang}
      settings={reference.settings}
      format={reference.format}
      taken={reference.taken}
      onInsert={reference.onInsertLines}
    />
  );
}

export function TutorialTab({ reference }: { reference: ReferenceProps }) {
  const View = useLoaded<TutorialPanelProps>(tutorialView);
  if (!View) return <div class="reference-loading" aria-busy="true" />;
  return <View lang={reference.lang} onTry={reference.onInsertLines} onOpenTool={reference.openTool} />;
}
