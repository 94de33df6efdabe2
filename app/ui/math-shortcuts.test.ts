import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { createNodeCore, wasmDir } from '../../engine/core-node';
import { engineText, parseVocabulary, type LatexVocabulary } from '../../engine/text';
import { buildShortcuts, WordState, type KeyPress, type ShortcutTables } from './math-shortcuts';

const built = existsSync(resolve(wasmDir, 'vellumo-core.wasm'));
const press = (key: string, mods: Partial<KeyPress> = {}): KeyPress => ({
  key,
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  ...mods,
});

/** Types the letters of `word` and returns the step of the key that ends it. */
function typeWord(state: WordState, word: string, ending: string) {
  for (const letter of word) state.key(press(letter));
  return state.key(press(ending));
}

describe('vocabulary JSON', () => {
  it('reads the tables and drops malformed parts', () => {
    const v = parseVocabulary(
      JSON.stringify({
        symbols: { approx: '≈', bad: 3 },
        blackboard: [],
        greek: { alpha: 'α' },
        accents: ['vec', 7],
        operatorNames: 'sin',
      }),
    );
    expect(v).toEqual({
      symbols: [['approx', '≈']],
      blackboard: [],
      greek: [['alpha', 'α']],
      accents: ['vec'],
      operatorNames: [],
    });
    expect(parseVocabulary('not json')).toEqual({
      symbols: [],
      blackboard: [],
      greek: [],
      accents: [],
      operatorNames: [],
    });
  });
});

describe.skipIf(!built)('shortcut tables from the core vocabulary', () => {
  let vocabulary: LatexVocabulary;
  let tables: ShortcutTables;
  beforeAll(async () => {
    vocabulary = engineText((await createNodeCore()).module).vocabulary();
    tables = buildShortcuts(vocabulary);
  });

  it('exposes every table of the core', () => {
    expect(vocabulary.symbols).toContainEqual(['approx', '≈']);
    expect(vocabulary.blackboard).toContainEqual(['R', 'ℝ']);
    expect(vocabulary.greek).toContainEqual(['varphi', 'φ']);
    expect(vocabulary.accents).toContain('overrightarrow');
    expect(vocabulary.operatorNames).toEqual(expect.arrayContaining(['sin', 'let', 'nCr', 'integrate']));
  });

  it.each([
    // word shortcuts: the short-word set
    ['in', 'words', '\\in'],
    ['to', 'words', '\\to'],
    ['le', 'words', '\\le'],
    ['Re', 'words', '\\Re'],
    ['degree', 'words', '^{\\circ}'],
    ['sum', 'words', '\\sum_{n=#?}^{#?}#?'],
    ['vec', 'words', '\\vec{#?}'],
    ['if', 'words', '\\operatorname{if}\\:'],
    ['otherwise', 'words', '\\operatorname{otherwise}'],
    // word shortcuts: the beginning of a longer name
    ['binom', 'words', '\\binom{#?}{#?}'], // binompdf
    ['circ', 'words', '\\circ'], // circle
    ['supset', 'words', '\\supset'], // supseteq
    ['epsilon', 'inline', '\\epsilon'],
    ['leq', 'inline', '\\le'],
    ['neq', 'inline', '\\ne'],
    ['sqrt', 'inline', '\\sqrt{#?}'],
    ['cbrt', 'inline', '\\sqrt[3]{#?}'],
    ['frac', 'inline', '\\frac{#?}{#?}'],
    ['cases', 'inline', '\\begin{cases}#?&#?\\\\#?&#?\\end{cases}'],
    ['piecewise', 'inline', '\\begin{cases}#?&#?\\\\#?&#?\\end{cases}'],
    ['overline', 'inline', '\\overline{#?}'],
    ['alpha', 'inline', '\\alpha'],
    ['approx', 'inline', '\\approx'],
    ['RR', 'inline', '\\mathbb{R}'],
    ['NN', 'inline', '\\mathbb{N}'],
    ['ZZ', 'inline', '\\mathbb{Z}'],
    ['QQ', 'inline', '\\mathbb{Q}'],
    ['CC', 'inline', '\\mathbb{C}'],
    ['PP', 'inline', '\\mathbb{P}'],
    ['infty', 'inline', '\\infty'],
    ['geq', 'inline', '\\ge'],
    ['ge', 'words', '\\ge'],
    ['ne', 'words', '\\ne'],
    ['times', 'words', '\\times'],
    ['div', 'words', '\\div'],
    ['cdot', 'words', '\\cdot'], // cdots
    ['and', 'words', '\\operatorname{and}\\:'],
    ['or', 'words', '\\operatorname{or}\\:'],
    ['else', 'words', '\\operatorname{else}\\:'],
    ['varepsilon', 'inline', '\\varepsilon'],
    ['vartheta', 'inline', '\\vartheta'],
    ['varphi', 'inline', '\\varphi'],
    ['prod', 'words', '\\prod_{n=#?}^{#?}#?'],
    ['lim', 'words', '\\lim_{x\\to#?}#?'],
    ['int', 'words', '\\int_{#?}^{#?}#?\\,\\mathrm{d}x'],
    ['nthroot', 'inline', '\\sqrt[#?]{#?}'],
    ['hat', 'words', '\\hat{#?}'],
    ['widehat', 'inline', '\\widehat{#?}'],
    ['overrightarrow', 'inline', '\\overrightarrow{#?}'],
    ['infinity', 'inline', '\\infty'],
    // function names: upright at once, even where a longer name follows (sin, sinh)
    ['sin', 'inline', '\\operatorname{sin}'],
    ['sinh', 'inline', '\\operatorname{sinh}'],
    ['let', 'inline', '\\operatorname{let}'],
    ['nCr', 'inline', '\\operatorname{nCr}'],
    ['integrate', 'inline', '\\operatorname{integrate}'],
    // character pairs
    ['<=', 'inline', '\\le'],
    ['>=', 'inline', '\\ge'],
    ['!=', 'inline', '\\ne'],
    ['->', 'inline', '\\to'],
    ['=>', 'inline', '\\Rightarrow'],
    ['*', 'inline', '\\cdot'],
  ] as const)('%s is a %s shortcut for %s', (name, table, latex) => {
    const other = table === 'words' ? 'inline' : 'words';
    expect(tables[table][name]).toBe(latex);
    expect(Object.hasOwn(tables[other], name)).toBe(false);
  });

  it('keeps words that are neither shortcuts nor names out of both tables', () => {
    for (const word of ['x', 'ab', 'pi', 'foo']) {
      expect(Object.hasOwn(tables.inline, word) || Object.hasOwn(tables.words, word)).toBe(false);
    }
  });

  it('lets the names the field shows as letters arrive whole', () => {
    // "isprime" and "transpose" hold the names im and ans: those wait for the end of the word,
    // and before "(" they are still the upright name.
    const withNames = buildShortcuts(vocabulary, ['isprime', 'transpose', 'sin', 'det']);
    for (const inside of ['im', 'ans']) {
      expect(withNames.words[inside]).toBe(`\\operatorname{${inside}}`);
      expect(Object.hasOwn(withNames.inline, inside)).toBe(false);
    }
    expect(typeWord(new WordState(withNames), 'im', '(')).toMatchObject({ kind: 'apply', latex: '\\operatorname{im}' });
    expect(typeWord(new WordState(withNames), 'isprime', '(')).toEqual({ kind: 'none' });
    // Names that are shortcuts themselves change nothing: sin stays at once.
    expect(withNames.inline.sin).toBe('\\operatorname{sin}');
    expect(withNames.inline.re).toBe(tables.inline.re);
  });

  it('applies a pending word when another key ends it, and consumes a space', () => {
    const state = new WordState(tables);
    expect(typeWord(state, 'in', '2')).toEqual({ kind: 'apply', word: 'in', latex: '\\in', consume: false });
    expect(typeWord(state, 'to', ' ')).toEqual({ kind: 'apply', word: 'to', latex: '\\to', consume: true });
    // Longer words that are no word shortcut end without a replacement.
    expect(typeWord(state, 'int', 'e')).toMatchObject({ kind: 'letter', pending: false });
    expect(state.key(press('+'))).toEqual({ kind: 'none' });
  });

  it('writes the upright name when ( ends a pending operator name', () => {
    const state = new WordState(tables);
    expect(typeWord(state, 'sum', '(')).toEqual({
      kind: 'apply',
      word: 'sum',
      latex: '\\operatorname{sum}',
      consume: false,
    });
    // int is no operator name: its template applies and the bracket goes into it.
    expect(typeWord(state, 'int', '(')).toMatchObject({ kind: 'apply', latex: '\\int_{#?}^{#?}#?\\,\\mathrm{d}x' });
  });

  it('reports the first letter, follows the pending state and applies on the timer', () => {
    const state = new WordState(tables);
    expect(state.key(press('n'))).toEqual({ kind: 'letter', first: true, pending: false });
    expect(state.key(press('e'))).toEqual({ kind: 'letter', first: false, pending: true });
    expect(state.key(press('g'))).toEqual({ kind: 'letter', first: false, pending: true });
    expect(state.key(press('Shift'))).toEqual({ kind: 'none' });
    expect(state.pending).toBe('neg');
    expect(state.timeout()).toEqual({ kind: 'apply', word: 'neg', latex: '\\neg', consume: false });
    expect(state.timeout()).toEqual({ kind: 'none' });
  });

  it.each(['Backspace', 'Delete', 'Escape', 'ArrowLeft', 'ArrowUp', 'Home', 'End', 'PageDown'])(
    '%s drops a pending word',
    (key) => {
      const state = new WordState(tables);
      expect(typeWord(state, 'le', key)).toEqual({ kind: 'none' });
      expect(state.pending).toBeNull();
      expect(state.timeout()).toEqual({ kind: 'none' });
    },
  );

  it('ends the word on a letter typed with Ctrl, Cmd or Alt', () => {
    const state = new WordState(tables);
    for (const mods of [{ ctrlKey: true }, { metaKey: true }, { altKey: true }]) {
      expect(typeWord(state, 'pm', 'a')).toMatchObject({ kind: 'letter' });
      state.reset();
      state.key(press('p'));
      state.key(press('m'));
      expect(state.key(press('a', mods))).toMatchObject({ kind: 'apply', word: 'pm' });
    }
  });
});
