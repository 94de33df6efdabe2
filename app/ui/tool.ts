// What the shell hands every tool, and the tools' names: the one contract between the shell
// and the views it shows, so a view never reaches up into the shell for it.
import type { Core } from '../../engine/core';
import { messages, type Lang } from './messages';
import type { NoticeData } from './Notice';
import { settingsTexts } from './tables/settings';
import { toolsTexts } from './tables/tools';

export type Tool = 'graph' | 'calc' | 'geo' | 'sheet' | 'projects';
export const TOOLS: readonly Tool[] = ['graph', 'calc', 'geo', 'sheet', 'projects'];

export function isTool(value: unknown): value is Tool {
  return typeof value === 'string' && (TOOLS as readonly string[]).includes(value);
}

export interface CalcSettings {
  angle: 'rad' | 'deg';
  complex: boolean;
}

/** What the shell hands every tool. */
export interface ToolProps {
  core: Core;
  lang: Lang;
  /** False while another tool is shown: window keys must rest. */
  active: boolean;
  keypad: boolean;
  settings: CalcSettings;
  onSettings: (settings: CalcSettings) => void;
  onNotice: (notice: NoticeData) => void;
  /**
   * Appends lines to the graph's worksheet and shows it ("{label} added. …"); with a `notice`,
   * the current tool stays open and that notice is shown instead.
   */
  sendLines: (sources: readonly string[], label: string, notice?: NoticeData) => void;
  /** The non-empty lines of the graph's worksheet, as last stored. */
  worksheetSources: () => string[];
  openTool: (tool: Tool) => void;
}

/** The name of each tool in the current language. */
export function toolNames(lang: Lang): Record<Tool, string> {
  const tools = messages(toolsTexts, lang);
  return {
    graph: tools.graph,
    calc: tools.calculator,
    geo: tools.geometry,
    sheet: tools.worksheet,
    projects: messages(settingsTexts, lang).projects,
  };
}
