// Calculator text shown as typeset math: the core writes the display LaTeX and KaTeX sets
// it. Results are cached per text, since rows draw the same results again and again.
import katex from 'katex';
import type { EngineText } from '../../engine/text';

export type Typeset = (text: string, block?: boolean) => string | null;

const CACHE_LIMIT = 500;
const typesetters = new WeakMap<EngineText, Typeset>();

/** Calculator text → typeset HTML (null when the typesetter refuses it), cached per engine. */
export function typesetter(engine: EngineText): Typeset {
  let typeset = typesetters.get(engine);
  if (typeset) return typeset;
  const cache = new Map<string, string | null>();
  typeset = (text, block = false) => {
    const key = `${block ? 'b' : 'i'}${text}`;
    let html = cache.get(key);
    if (html !== undefined) return html;
    try {
      const latex = engine.textToLatex(text, true);
      html = katex.renderToString(block ? `\\displaystyle ${latex}` : latex, {
        throwOnError: true,
        output: 'htmlAndMathml',
        displayMode: false,
      });
    } catch {
      html = null;
    }
    if (cache.size >= CACHE_LIMIT) cache.clear();
    cache.set(key, html);
    return html;
  };
  typesetters.set(engine, typeset);
  return typeset;
}

let shared: EngineText | null = null;

/** The engine that `MathText` uses when none is given (set once the core has started). */
export function setMathTextEngine(engine: EngineText | null): void {
  shared = engine;
}

export function mathTextEngine(): EngineText | null {
  return shared;
}

export interface MathTextProps {
  text: string;
  /** Display style (larger fractions, limits under sums). */
  block?: boolean;
  class?: string;
  engine?: EngineText;
}

/** A calculator text typeset, read aloud as the text itself; the plain text when it cannot be set. */
export function MathText({ text, block = false, class: extra, engine }: MathTextProps) {
  const core = engine ?? shared;
  const html = core ? typesetter(core)(text, block) : null;
  const cls = extra ? `tex ${extra}` : 'tex';
  if (html === null) {
    return (
      <span class={`${cls} mono`} data-text={text}>
        {text}
      </span>
    );
  }
  return <span class={cls} role="math" aria-label={text} data-text={text} dangerouslySetInnerHTML={{ __html: html }} />;
}
