import type { Lang } from './messages';
import { engineMessageTexts, engineWordTexts, type EngineMessageKey, type EngineWordKey } from './tables/engine-errors';

/** The message of whatever was thrown, for a notice or a report. */
export function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

interface Matcher {
  key: EngineMessageKey;
  pattern: RegExp;
  /** Characters of fixed text: when several templates match, the most specific one wins. */
  fixed: number;
}

let matchers: Matcher[] | null = null;
let words: Map<string, EngineWordKey> | null = null;

function escape(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

function build(): Matcher[] {
  const out: Matcher[] = [];
  for (const [key, template] of Object.entries(engineMessageTexts.en) as [EngineMessageKey, string][]) {
    const parts = template.split(/\{\d+\}/);
    out.push({ key, pattern: new RegExp(`^${parts.map(escape).join('(.*?)')}$`, 's'), fixed: parts.join('').length });
  }
  return out;
}

/** The template that fits `message` best and the computed parts it holds, or null. */
function match(message: string): { key: EngineMessageKey; args: string[] } | null {
  matchers ??= build();
  let best: { key: EngineMessageKey; args: string[]; fixed: number } | null = null;
  for (const m of matchers) {
    if (best && m.fixed <= best.fixed) continue;
    const found = m.pattern.exec(message);
    if (found) best = { key: m.key, args: found.slice(1), fixed: m.fixed };
  }
  return best;
}

function fill(template: string, args: readonly string[]): string {
  return template.replace(/\{(\d+)\}/g, (_, i: string) => args[Number(i)] ?? '');
}

/** A computed part in the language: a kind of value ("a matrix"), a count, a message inside a message, or itself. */
function part(text: string, lang: Lang, depth: number): string {
  words ??= new Map((Object.entries(engineWordTexts.en) as [EngineWordKey, string][]).map(([key, en]) => [en, key]));
  const word = words.get(text);
  if (word) return engineWordTexts[lang][word];
  const count = /^(\d+) (\S+)$/.exec(text);
  const counted = count && words.get(`{0} ${count[2]}`);
  if (count && counted) return fill(engineWordTexts[lang][counted], [count[1]!]);
  // Only a text with words can be a message of its own; a name or a number stays as it is.
  if (depth < 3 && /\s/.test(text.trim())) return translate(text, lang, depth + 1) ?? text;
  return text;
}

function translate(message: string, lang: Lang, depth: number): string | null {
  // The symbolic adapter starts its sentences with a capital letter; its templates may not.
  const tries = [message, message.charAt(0).toLowerCase() + message.slice(1)];
  for (const text of tries) {
    const found = match(text);
    if (found)
      return fill(
        engineMessageTexts[lang][found.key],
        found.args.map((a) => part(a, lang, depth)),
      );
  }
  return null;
}

/**
 * A message of the math engine or the symbolic engine (which speak English) in the interface's
 * language. A message the table does not know is shown as it came.
 */
export function engineMessage(message: string, lang: Lang): string {
  if (lang === 'en' || message === '') return message;
  return translate(message, lang, 0) ?? message;
}
