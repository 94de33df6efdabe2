// What the study tool keeps between visits: the practice level and topic, the view, and
// the worksheet. Every read is checked; anything unusable falls back to the defaults.
import { isRecord, readJson, readText, storeKeys, writeJson, writeText } from '../app/ui/local-store';
import { isLevel, levelTopics, type Level, type PrintableSheet, type StudyCore, type Topic } from './study-core';

export type StudyView = 'practice' | 'worksheet';

export interface PracticeChoice {
  level: Level;
  topic: Topic;
}

export const DEFAULT_CHOICE: PracticeChoice = Object.freeze({ level: 'basic', topic: 'derivative' });

/** A stored choice is kept only when its topic belongs to its level. */
export function practiceChoiceOf(value: unknown): PracticeChoice {
  if (!isRecord(value) || !isLevel(value.level)) return DEFAULT_CHOICE;
  const topics = levelTopics(value.level);
  const topic = value.topic;
  if (typeof topic !== 'string' || !(topics as readonly string[]).includes(topic)) return DEFAULT_CHOICE;
  return { level: value.level, topic: topic as Topic };
}

export function loadPracticeChoice(): PracticeChoice {
  return practiceChoiceOf(readJson(storeKeys.practice));
}

export function savePracticeChoice(choice: PracticeChoice): void {
  writeJson(storeKeys.practice, choice);
}

/** Choosing a level keeps the topic when the level has it, else takes the level's first. */
export function chooseLevel(choice: PracticeChoice, level: Level): PracticeChoice {
  const topics = levelTopics(level);
  return { level, topic: topics.includes(choice.topic) ? choice.topic : topics[0]! };
}

export function loadView(): StudyView {
  return readText(storeKeys.studyView) === 'worksheet' ? 'worksheet' : 'practice';
}

export function saveView(view: StudyView): void {
  writeText(storeKeys.studyView, view);
}

export function loadSheet(study: StudyCore, lang: string): PrintableSheet {
  return study.readSheet(readJson(storeKeys.worksheet), lang);
}

/** Stores the sheet and tells the project's autosave about the change. */
export function saveSheet(sheet: PrintableSheet): void {
  writeJson(storeKeys.worksheet, sheet);
  try {
    globalThis.dispatchEvent?.(new Event('vellumo:edit'));
  } catch {
    // Outside a window there is no project to save.
  }
}

/** Eight random base-36 characters. */
export function newItemId(): string {
  let id = '';
  for (let k = 0; k < 8; k++) id += Math.floor(Math.random() * 36).toString(36);
  return id;
}
