// Typing lines key by key into a line's math field in Chromium: the field must hold what the
// line means. The traps are lines whose typed form once silently changed their mathematics;
// the corpus holds every kind of line, and each typed line must mean what its text means,
// compared through the engine (the worksheet's result, the symbolic requests the line makes,
// and those of the line wrapped in simplify) rather than by spelling.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { distDir, openBrowser, rootDir, serveApp } from './helpers.mjs';

// ------------------------------------------------------------------ typing with real keys

const SHIFTED = {
  '|': 'Backslash',
  '{': 'BracketLeft',
  '}': 'BracketRight',
  '<': 'Comma',
  '>': 'Period',
  '?': 'Slash',
  ':': 'Semicolon',
  '"': 'Quote',
  _: 'Minus',
  '+': 'Equal',
  '~': 'Backquote',
  '!': 'Digit1',
  '@': 'Digit2',
  '#': 'Digit3',
  $: 'Digit4',
  '%': 'Digit5',
  '^': 'Digit6',
  '&': 'Digit7',
  '*': 'Digit8',
  '(': 'Digit9',
  ')': 'Digit0',
};
// Characters no keyboard has are typed as the words that make them.
const WORDS = { θ: 'theta', μ: 'mu', σ: 'sigma', ρ: 'rho', π: 'pi', '≤': '<=', '≥': '>=', '≠': '!=' };

/** The keys a person presses for a line: shifted characters with Shift held, as a keyboard sends them. */
export async function typeKeys(page, line) {
  for (const ch of [...line].map((c) => WORDS[c] ?? c).join('')) {
    if (SHIFTED[ch]) await page.keyboard.press(`Shift+${SHIFTED[ch]}`);
    else if (/^[A-Z]$/.test(ch)) await page.keyboard.press(`Shift+Key${ch}`);
    else await page.keyboard.press(ch === ' ' ? 'Space' : ch);
  }
}

const field = (page) => page.locator('math-field[aria-label="Line 1"]');

/** Clears line 1, types the line, and reads the calculator text the field settled on. */
async function typeLine(page, line) {
  await page.keyboard.press('Control+a');
  await page.keyboard.press('Backspace');
  await typeKeys(page, line);
  // A word still pending at the end of the line applies after its pause.
  if (/\p{L}$/u.test(line)) await page.waitForTimeout(1000);
  let last;
  for (let i = 0; i < 40; i++) {
    const now = await field(page).evaluate((f) => f.dataset.text);
    if (now === last) return now;
    last = now;
    await page.waitForTimeout(40);
  }
  return last;
}

async function startEmpty(page, url) {
  await page.goto(`${url}/seed`);
  await page.evaluate(() => localStorage.clear());
  await page.goto(`${url}/`);
  await field(page).waitFor({ timeout: 30_000 });
  await field(page).click();
}

// ------------------------------------------------------------------ meaning through the engine

/** The app's own build of the engine, loaded in Node. */
async function loadCore() {
  const assets = join(distDir, 'assets');
  const files = readdirSync(assets);
  const glue = files.find((f) => /^vellumo-core-.*\.js$/.test(f));
  const wasm = files.find((f) => /^vellumo-core-.*\.wasm$/.test(f));
  globalThis.require ??= createRequire(import.meta.url);
  globalThis.__dirname ??= assets;
  const { default: factory } = await import(join(assets, glue));
  return factory({ wasmBinary: readFileSync(join(assets, wasm)), print: () => {} });
}

/** The text after a line's first top-level "=" (the body of a definition), or null. */
function rightSide(text) {
  let depth = 0;
  for (let i = 0; i < text.length; i++) {
    const ch = text[i];
    if ('([{'.includes(ch)) depth++;
    else if (')]}'.includes(ch)) depth--;
    else if (ch === '=' && depth === 0 && !'<>!='.includes(text[i - 1] ?? '') && text[i + 1] !== '=')
      return text.slice(i + 1).trim();
  }
  return null;
}

/** What a line means beside its given lines: its result, its symbolic requests, and those of its parts wrapped in simplify. */
function meaning(core, text, given) {
  const one = (source) => {
    const ws = new core.Worksheet('rad', false);
    const cas = new core.SymbolicEngine();
    cas.attach(ws);
    given.forEach((g, i) => ws.set(`g${i}`, g));
    ws.set('line', source);
    const { id, ...result } = JSON.parse(ws.result('line'));
    const requests = JSON.parse(cas.takeRequests()).map((r) => ({ op: r.op, sources: r.sources }));
    const graphables = JSON.parse(ws.graphables())
      .filter((g) => g.id === 'line')
      .map(({ id: _, label, ...rest }) => rest);
    cas.detach(ws);
    cas.delete();
    ws.delete();
    return { result, requests, graphables };
  };
  const plain = one(text);
  const whole = one(`simplify(${text})`).requests;
  const rhs = rightSide(text);
  const body = rhs === null ? [] : one(`simplify(${rhs})`).requests;
  return { ...plain, wrapped: [...whole, ...body] };
}

/**
 * Pairs of symbolic source texts that differ in spelling ("r^2*(θ/2)" and "r^2*θ/2") are compared
 * by SymPy through the adapter's own reader: equal when their difference simplifies to zero.
 */
function sympyEqual(pairs) {
  if (pairs.length === 0) return [];
  const script = `
import json, sys
sys.path.insert(0, ${JSON.stringify(join(rootDir, 'symbolic/adapter'))})
import cas
from sympy import simplify, Matrix
from sympy.core.relational import Relational
def same(a, b):
    x, y = cas._evaluate(a, False), cas._evaluate(b, False)
    if isinstance(x, Relational) or isinstance(y, Relational):
        return type(x) is type(y) and simplify((x.lhs - x.rhs) - (y.lhs - y.rhs)) == 0
    d = simplify(x - y)
    return d == 0 or (hasattr(d, 'is_zero_matrix') and d.is_zero_matrix)
out = []
for a, b in json.load(sys.stdin):
    try:
        out.append(bool(same(a, b)))
    except Exception:
        out.append(False)
print(json.dumps(out))
`;
  const run = spawnSync('python3', ['-c', script], { input: JSON.stringify(pairs), encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`SymPy comparison failed: ${run.stderr}`);
  return JSON.parse(run.stdout);
}

/** Whether two meanings agree: results and graphs alike, symbolic requests alike up to SymPy equality. */
function sameMeanings(list) {
  const pending = [];
  const verdicts = list.map(([a, b]) => {
    if (JSON.stringify(a.result) !== JSON.stringify(b.result)) return false;
    if (JSON.stringify(a.graphables) !== JSON.stringify(b.graphables)) return false;
    const ra = [...a.requests, ...a.wrapped];
    const rb = [...b.requests, ...b.wrapped];
    if (ra.length !== rb.length) return false;
    const pairs = [];
    for (let i = 0; i < ra.length; i++) {
      if (ra[i].op !== rb[i].op || ra[i].sources.length !== rb[i].sources.length) return false;
      ra[i].sources.forEach((s, j) => s !== rb[i].sources[j] && pairs.push([s, rb[i].sources[j]]));
    }
    if (pairs.length === 0) return true;
    pending.push(...pairs);
    return pairs;
  });
  const answers = sympyEqual(pending);
  let k = 0;
  return verdicts.map((v) => {
    if (!Array.isArray(v)) return v;
    const ok = v.every(() => answers[k++]);
    return ok;
  });
}

export function readCorpus(text) {
  return text
    .split('\n')
    .map((l) => l.trim())
    .filter((l) => l && !l.startsWith('#'))
    .map((l) => {
      const [line, ...given] = l.split(' ;; ').map((s) => s.trim());
      return { line, given };
    });
}

// ------------------------------------------------------------------ the tests

describe('typing lines key by key', () => {
  let app;
  let browser;
  let core;
  before(async () => {
    app = await serveApp();
    browser = await openBrowser();
    core = await loadCore();
  });
  after(async () => {
    await browser?.close();
    await app?.close();
  });

  it('types the lines that once changed their mathematics as they are meant', async () => {
    const { page, errors } = browser;
    await startEmpty(page, app.url);
    const traps = [
      // typed, the field's calculator text
      ['1/3 + 1/6', '1/3 + 1/6'],
      ['x/2 + 1', 'x/2 + 1'],
      ['limit(1/x, x, 0)', 'limit(1/x, x, 0)'],
      ['2^100', '2^100'],
      ['y = x^10', 'y = x^10'],
      ['y = 2^x + 1', 'y = 2^x + 1'],
      ['sin^2(x) + cos^2(x)', 'sin^2(x) + cos^2(x)'],
      ['integrate(e^(-x^2), x)', 'integrate(e^(-x^2), x)'],
      ['e^-x^2', 'e^(-x^2)'],
      ['e^-x^2 + 1', 'e^(-x^2) + 1'],
      ['d/dx x^3', 'diff(x^3, x)'],
      ['d/dx(x^2) + 1', 'diff(x^2, x) + 1'],
      ['d/dt sin(t)', 'diff(sin(t), t)'],
      ['d^2/dx^2 x^3', 'diff(x^3, x, 2)'],
      ['d/dtheta sin(theta)', 'diff(sin(θ), θ)'],
      ['2^(x + 1)^2', '2^((x + 1)^2)'],
      ['sqrt(x)^3', 'sqrt(x)^3'],
      ['2/3*6', '2/3*6'],
      ['x^2-1', 'x^2 - 1'],
      ['x^2<=4', 'x^2 <= 4'],
      ['f(x^2, 3)', 'f(x^2, 3)'],
      ['(x^2)', '(x^2)'],
      ['sqrt(x + 1) + 2', 'sqrt(x + 1) + 2'],
      ['1/(x + 1)(x - 1)', '1/(x + 1)(x - 1)'],
      ['|x^2 - 1|', '|x^2 - 1|'],
      ['2^-3', '2^(-3)'],
      ['10^(1/2)', '10^(1/2)'],
    ];
    const wrong = [];
    for (const [typed, expected] of traps) {
      const got = await typeLine(page, typed);
      if (got !== expected) wrong.push(`${typed} gave ${got}, expected ${expected}`);
    }
    assert.deepEqual(wrong, []);
    // 2^100 is shown as the number it is, not 0.
    await typeLine(page, '2^100');
    await page
      .locator('.line-row')
      .first()
      .locator('.line-result')
      .getByText(/1\.26765/)
      .waitFor({ timeout: 10_000 });
    assert.deepEqual(errors, []);
  });

  it('leaves the boxes to the arrow keys and the keypad as well', async () => {
    const { page } = browser;
    await startEmpty(page, app.url);
    // An arrow key still leaves a box early, and the left arrow goes back to its end.
    await typeKeys(page, 'x^2');
    await page.keyboard.press('ArrowRight');
    await typeKeys(page, 'y');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    await typeKeys(page, '1');
    await page.waitForTimeout(200);
    assert.match(await field(page).evaluate((f) => f.dataset.text), /^x\^21\s?\*?y$/);

    // The keypad's keys follow the same rules as the keyboard's.
    await page.goto(`${app.url}/seed`);
    await page.evaluate(() => {
      localStorage.clear();
      localStorage.setItem('calculator.v1', JSON.stringify({ keypad: true, lines: [{ id: 'aaaaaaaa', source: '' }] }));
    });
    await page.goto(`${app.url}/`);
    await field(page).waitFor({ timeout: 30_000 });
    await field(page).click();
    const keypad = page.getByRole('region', { name: 'Keypad' });
    await typeKeys(page, 'x');
    for (const name of ['Power', '1', '0', '+', '1']) await keypad.getByRole('button', { name, exact: true }).click();
    await page.waitForTimeout(200);
    assert.equal(await field(page).evaluate((f) => f.dataset.text), 'x^10 + 1');
  });

  it('passes its own self-test page, which types through keyboard events as the desktop host does', async () => {
    const { page, errors } = browser;
    await page.goto(`${app.url}/seed`);
    await page.evaluate(() => localStorage.clear());
    await page.goto(`${app.url}/?selftest=typing`);
    const result = await page
      .waitForFunction(() => window.__vellumoTypingSelfTest, null, { timeout: 120_000 })
      .then((h) => h.jsonValue());
    const failed = Object.entries(result.checks)
      .filter(([, c]) => !c.ok)
      .map(([name, c]) => `${name}: ${c.detail}`);
    assert.deepEqual(failed, []);
    assert.ok(Object.keys(result.checks).length > 10);
    assert.equal(result.ok, true);
    assert.deepEqual(errors, []);
  });

  it('gives every line of the corpus the meaning of its text', async () => {
    const { page } = browser;
    const corpus = readCorpus(readFileSync(join(rootDir, 'tests/e2e/typing-corpus.txt'), 'utf8'));
    assert.ok(corpus.length >= 200, `${corpus.length} lines`);
    await startEmpty(page, app.url);
    const typed = [];
    for (const { line } of corpus) typed.push(await typeLine(page, line));
    const verdicts = sameMeanings(
      corpus.map(({ line, given }, i) => [meaning(core, line, given), meaning(core, typed[i], given)]),
    );
    const wrong = corpus.flatMap(({ line }, i) => (verdicts[i] ? [] : [`${line}  typed as  ${typed[i]}`]));
    console.log(`typing corpus: ${corpus.length - wrong.length} of ${corpus.length} lines mean what their text means`);
    assert.deepEqual(wrong, []);
  });
});
