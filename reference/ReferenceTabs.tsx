// The side panel's formulas and tutorial tabs. Their panels are loaded on first use; until
// one has loaded, its tab shows nothing and is marked busy.
import type { ComponentType } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import type { Core } from '../engine/core';
import type { Lang } from '../app/messages';
import type { NumberFormat } from '../app/present';
import type { CalcSettings } from '../app/state';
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

function useLoaded<P>(load: () => Promise<ComponentType<P>>, onError?: (error: unknown) => void): ComponentType<P> | null {
  const [view, setView] = useState<ComponentType<P> | null>(null);
  useEffect(() => {
    let live = true;
    load().then(
      (component) => live && setView(() => component),
      (error: unknown) => live && onError?.(error),
    );
    return () => {
      live = false;
    };
  }, []);
  return view;
}

const loadFormulas = () => import('./FormulasPanel').then((m) => m.FormulasPanel);
const loadTutorial = () => import('./TutorialPanel').then((m) => m.TutorialPanel);

export function FormulasTab({ reference }: { reference: ReferenceProps }) {
  const View = useLoaded<FormulasPanelProps>(loadFormulas);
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
  const View = useLoaded<TutorialPanelProps>(loadTutorial);
  if (!View) return <div class="reference-loading" aria-busy="true" />;
  return <View lang={reference.lang} onTry={reference.onInsertLines} onOpenTool={reference.openTool} />;
}
