// Every message table of the application, by area.
import { engineTable, type MessageTable } from '../messages';
import { engineMessageTexts, engineWordTexts } from './engine-errors';
import { explainTexts } from './explain';
import { figureTexts } from './figure';
import { formulaTexts } from './formulas';
import { geometryTexts } from './geometry';
import { hintTexts } from './hints';
import { inkTexts } from './ink';
import { learningTexts } from './learning';
import { mainTexts } from './main';
import { settingsTexts } from './settings';
import { styleTexts } from './style';
import { teachingTexts } from './teaching';
import { toolsTexts } from './tools';
import { tutorialTexts } from './tutorial';

export { engineMessageTexts, engineWordTexts, type EngineMessageKey, type EngineWordKey } from './engine-errors';
export { explainTexts, type ExplainTexts } from './explain';
export { figureTexts, type FigureTexts, type TemplateId } from './figure';
export { formulaTexts, type FormulaTexts } from './formulas';
export { geometryTexts, type GeometryTexts } from './geometry';
export { hintTexts, type HintTexts } from './hints';
export { inkTexts, type InkTexts } from './ink';
export { learningTexts, type LearningTexts } from './learning';
export { mainTexts, type MainTexts, type ShapeTexts } from './main';
export { dateTimeText, settingsTexts, type SettingsTexts } from './settings';
export { styleTexts, type StyleTexts } from './style';
export { teachingTexts, type TeachingTexts } from './teaching';
export { toolsTexts, type ToolsTexts } from './tools';
export { tutorialTexts, type TutorialTexts } from './tutorial';

/** All tables, for checks that walk them. */
export const allTables: Readonly<Record<string, MessageTable<object>>> = {
  main: mainTexts,
  explain: explainTexts,
  tools: toolsTexts,
  settings: settingsTexts,
  hints: hintTexts,
  style: styleTexts,
  learning: learningTexts,
  teaching: teachingTexts,
  formulas: formulaTexts,
  figure: figureTexts,
  ink: inkTexts,
  geometry: geometryTexts,
  tutorial: tutorialTexts,
  engine: engineTable,
  engineMessages: engineMessageTexts,
  engineWords: engineWordTexts,
};
