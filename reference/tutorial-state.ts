// Tutorial progress: the done lessons kept on the device, and the open lesson kept for as
// long as the application runs (a closed panel finds it again, also when none was open).
import { readJson, storeKeys, writeText } from '../app/ui/local-store';
import type { Lesson } from './lessons';

/** The stored done list; anything that is not a list counts as no progress, non-texts are dropped. */
export function readDone(stored: unknown = readJson(storeKeys.tutorialDone)): string[] {
  if (!Array.isArray(stored)) return [];
  return stored.filter((id): id is string => typeof id === 'string');
}

export function saveDone(done: readonly string[]): void {
  writeText(storeKeys.tutorialDone, JSON.stringify(done));
}

/** The lesson to open when nothing was remembered: the first not done, else the first. */
export function firstOpen(lessons: readonly Lesson[], done: readonly string[]): string | null {
  return (lessons.find((l) => !done.includes(l.id)) ?? lessons[0])?.id ?? null;
}

export interface Toggled {
  done: string[];
  /** The lesson to open now; undefined leaves the open lesson as it is. */
  open?: string | null;
}

/**
 * Marks a lesson done or not done. A lesson just marked done opens the next lesson after it
 * that is not done, or none when every later one is.
 */
export function toggleDone(lessons: readonly Lesson[], done: readonly string[], id: string): Toggled {
  if (done.includes(id)) return { done: done.filter((d) => d !== id) };
  const next = [...done, id];
  const at = lessons.findIndex((l) => l.id === id);
  const after = lessons.slice(at + 1).find((l) => !next.includes(l.id));
  return { done: next, open: after?.id ?? null };
}

// The open lesson for this run of the application; undefined until the panel first decides.
let remembered: { open: string | null } | undefined;

export function rememberedLesson(): { open: string | null } | undefined {
  return remembered;
}

export function rememberLesson(open: string | null): void {
  remembered = { open };
}

/** For tests: forget the open lesson as a new run would. */
export function forgetLesson(): void {
  remembered = undefined;
}
