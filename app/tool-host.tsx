// The tools other than the graph, each loaded on first use and kept mounted afterwards so
// that switching back finds it as it was left.
import type { ComponentType } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import type { Tool, ToolProps } from './ui/tool';

export type LazyTool = Exclude<Tool, 'graph'>;

const loaders: Record<LazyTool, () => Promise<ComponentType<ToolProps>>> = {
  calc: () => import('./calculator/CalculatorTool').then((m) => m.CalculatorTool),
  geo: () => import('../geometry/GeometryTool').then((m) => m.GeometryTool),
  sheet: () => import('../study/StudyTool').then((m) => m.StudyTool),
  projects: () => import('./projects/ProjectsTool').then((m) => m.ProjectsTool),
};

/** Loads `tool` when it is first shown; until then (and while loading) the area is marked busy. */
export function ToolSlot({
  tool,
  shown,
  failed,
  ...props
}: ToolProps & { tool: LazyTool; shown: boolean; failed: (error: unknown) => void }) {
  const [view, setView] = useState<ComponentType<ToolProps> | null>(null);
  const [asked, setAsked] = useState(shown);
  if (shown && !asked) setAsked(true);
  useEffect(() => {
    if (!asked || view) return;
    let live = true;
    loaders[tool]().then(
      (component) => live && setView(() => component),
      (error: unknown) => live && failed(error),
    );
    return () => {
      live = false;
    };
  }, [asked, view, tool]);
  if (!asked) return null;
  const View = view;
  return (
    <div class={`tool-view tool-${tool}`} hidden={!shown} aria-busy={View ? undefined : 'true'}>
      {View && <View {...props} active={props.active && shown} />}
    </div>
  );
}
