// The user-facing messages the math engine and the symbolic adapter can produce, read from
// their sources as templates: the literal text kept, every computed part written as {}.
// The Korean message table is checked against this list, so a new message cannot slip
// through untranslated. Run directly to list the messages the table does not cover yet:
//   node scripts/engine-messages.mjs
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');

/** C++ sources whose errors reach a line: the engine, and the parts of the symbolic bridge and graphing that throw MathError. */
const CPP_DIRS = ['engine', 'symbolic', 'graph'];
/** Helpers that throw their argument as a MathError, by file name (a `fail` elsewhere may mean something else). */
const FAIL_FILES = /^(builtins.*|shapes|statistics.*|matrix|interval)\.cpp$/;
const ADAPTER_DIR = 'symbolic/adapter';

/** Decodes the text of a C++ string literal body (\u, \x octets, the usual escapes). */
function cppString(body) {
  const bytes = [];
  const push = (s) => bytes.push(...Buffer.from(s, 'utf8'));
  for (let i = 0; i < body.length; i++) {
    const c = body[i];
    if (c !== '\\') {
      push(c);
      continue;
    }
    const n = body[++i];
    if (n === 'u' || n === 'U') {
      const len = n === 'u' ? 4 : 8;
      push(String.fromCodePoint(parseInt(body.slice(i + 1, i + 1 + len), 16)));
      i += len;
    } else if (n === 'x') {
      let j = i + 1;
      while (j < body.length && j < i + 3 && /[0-9a-fA-F]/.test(body[j])) j++;
      bytes.push(parseInt(body.slice(i + 1, j), 16));
      i = j - 1;
    } else {
      push({ n: '\n', t: '\t', '"': '"', "'": "'", '\\': '\\' }[n] ?? n);
    }
  }
  return Buffer.from(bytes).toString('utf8');
}

/** The argument text of the call whose opening bracket is at `open`, or null. */
function callArgument(src, open) {
  let depth = 0;
  let inString = false;
  let inChar = false;
  for (let i = open; i < src.length; i++) {
    const c = src[i];
    if (inString || inChar) {
      if (c === '\\') i++;
      else if ((inString && c === '"') || (inChar && c === "'")) inString = inChar = false;
      continue;
    }
    if (c === '"') inString = true;
    else if (c === "'") inChar = true;
    else if (c === '(') depth++;
    else if (c === ')' && --depth === 0) return src.slice(open + 1, i);
  }
  return null;
}

/** Splits an argument at its top-level commas and keeps the first part (the message). */
function firstArgument(arg) {
  let depth = 0;
  let inString = false;
  for (let i = 0; i < arg.length; i++) {
    const c = arg[i];
    if (inString) {
      if (c === '\\') i++;
      else if (c === '"') inString = false;
      continue;
    }
    if (c === '"') inString = true;
    else if ('([{'.includes(c)) depth++;
    else if (')]}'.includes(c)) depth--;
    else if (c === ',' && depth === 0) return arg.slice(0, i);
    else if (c === '?' && depth === 0) return null; // a choice between two messages: each is read on its own
  }
  return arg;
}

/**
 * The template of a message expression: top-level string literals kept, everything else {}.
 * Null when the expression holds no literal at all (a message passed on from elsewhere).
 */
function template(expr, constants) {
  const parts = [];
  let depth = 0;
  let literal = false;
  let sawLiteral = false;
  let i = 0;
  const other = () => {
    if (parts.length === 0 || parts[parts.length - 1] !== '{}') parts.push('{}');
  };
  let pending = false;
  while (i < expr.length) {
    const c = expr[i];
    if (c === '"' && depth === 0) {
      if (pending) other();
      pending = false;
      let j = i + 1;
      while (j < expr.length && expr[j] !== '"') j += expr[j] === '\\' ? 2 : 1;
      parts.push(cppString(expr.slice(i + 1, j)));
      sawLiteral = true;
      literal = true;
      i = j + 1;
      continue;
    }
    if (c === '"') {
      let j = i + 1;
      while (j < expr.length && expr[j] !== '"') j += expr[j] === '\\' ? 2 : 1;
      i = j + 1;
      continue;
    }
    if ('([{'.includes(c)) depth++;
    if (')]}'.includes(c)) depth--;
    if (depth === 0 && c === '+') {
      literal = false;
    } else if (!/\s/.test(c)) {
      if (!literal) pending = true;
    }
    i++;
  }
  if (pending) other();
  // A named constant: the literal it stands for.
  if (!sawLiteral) {
    const name = expr.trim();
    if (constants.has(name)) return constants.get(name);
    return null;
  }
  return parts.join('').replace(/(\{\})+/g, '{}');
}

function constantsOf(src) {
  const out = new Map();
  for (const m of src.matchAll(/\b(k[A-Z]\w*)(?:\[\])?\s*=\s*((?:"(?:[^"\\]|\\.)*"\s*)+);/g)) {
    const text = [...m[2].matchAll(/"((?:[^"\\]|\\.)*)"/g)].map((x) => cppString(x[1])).join('');
    out.set(m[1], text);
  }
  return out;
}

/** Every engine message template, with where it was found. */
export function engineMessages() {
  const found = [];
  for (const dir of CPP_DIRS) {
    for (const file of readdirSync(join(root, dir))
      .filter((f) => f.endsWith('.cpp'))
      .sort()) {
      const src = readFileSync(join(root, dir, file), 'utf8');
      const constants = constantsOf(src);
      const calls = FAIL_FILES.test(file) ? /\b(MathError|fail)\s*\(/g : /\bMathError\s*\(/g;
      for (const m of src.matchAll(calls)) {
        const arg = callArgument(src, m.index + m[0].length - 1);
        if (arg === null) continue;
        const line = src.slice(0, m.index).split('\n').length;
        const first = firstArgument(arg);
        const exprs = first === null ? choices(arg) : [first];
        for (const expr of exprs) {
          const text = template(expr, constants);
          if (text !== null && /[A-Za-z]/.test(text)) found.push({ text, where: `${dir}/${file}:${line}` });
        }
      }
    }
  }
  return found;
}

/** The messages of `cond ? a : b` (each side on its own), for a message chosen between two. */
function choices(arg) {
  const q = arg.indexOf('?');
  const rest = arg.slice(q + 1);
  let depth = 0;
  for (let i = 0; i < rest.length; i++) {
    const c = rest[i];
    if (c === '"') {
      i++;
      while (i < rest.length && rest[i] !== '"') i += rest[i] === '\\' ? 2 : 1;
    } else if ('([{'.includes(c)) depth++;
    else if (')]}'.includes(c)) depth--;
    else if (c === ':' && depth === 0) return [rest.slice(0, i), firstArgument(rest.slice(i + 1)) ?? rest.slice(i + 1)];
  }
  return [];
}

/** Every sentence the symbolic adapter answers with, as templates ("%s" and the like as {}). */
export function adapterMessages() {
  const found = [];
  for (const file of readdirSync(join(root, ADAPTER_DIR))
    .filter((f) => f.endsWith('.py'))
    .sort()) {
    const src = readFileSync(join(root, ADAPTER_DIR, file), 'utf8');
    const pattern =
      /raise\s+(?:CasError|SourceError)\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+)|"error":\s*((?:"(?:[^"\\]|\\.)*"\s*)+)/g;
    for (const m of src.matchAll(pattern)) {
      const body = m[1] ?? m[2];
      const text = [...body.matchAll(/"((?:[^"\\]|\\.)*)"/g)]
        .map((x) => x[1].replace(/\\(.)/g, '$1'))
        .join('')
        .replace(/%(?:\.\d+)?[sdrf]/g, '{}');
      const line = src.slice(0, m.index).split('\n').length;
      if (/[A-Za-z]/.test(text)) found.push({ text, where: `${ADAPTER_DIR}/${file}:${line}` });
    }
    // Sentences kept as named constants, the sentences of exception classes, and sentences
    // returned from the helper that words failures (all start with a capital letter).
    const more = [
      /^\s*_?[A-Z][A-Z_]*\s*=\s*"([A-Z][^"]*)"/gm,
      /\(\s*"\w+"\s*,\s*"([A-Z][^"]*)"\s*\)/g,
      /return\s+"([A-Z][^"]* [^"]*)"/g,
    ];
    for (const pattern of more) {
      for (const m of src.matchAll(pattern)) {
        const text = m[1].replace(/%(?:\.\d+)?[sdrf]/g, '{}').replace(/:\s*$/, ': {}');
        const line = src.slice(0, m.index).split('\n').length;
        // A sentence has words; a lone word or an unfinished prefix is not one.
        if (text.trim().split(/\s+/).length >= 3 && !/\s$/.test(text))
          found.push({ text, where: `${ADAPTER_DIR}/${file}:${line}` });
      }
    }
  }
  // The runtime's own failures, said in place of an answer.
  for (const file of readdirSync(join(root, 'symbolic'))
    .filter((f) => f.endsWith('.ts') && !f.includes('.test.'))
    .sort()) {
    const src = readFileSync(join(root, 'symbolic', file), 'utf8');
    for (const m of src.matchAll(
      /(['`])((?:Symbolic engine error|The symbolic engine|This took longer)(?:(?!\1)[^\\]|\\.)*)\1/g,
    )) {
      const text = m[2]
        .replace(/\\(.)/g, '$1')
        .replace(/\$\{[^}]*\}/g, '{}')
        .replace(/:\s*$/, ': {}');
      const line = src.slice(0, m.index).split('\n').length;
      found.push({ text, where: `symbolic/${file}:${line}` });
    }
  }
  return found;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const all = [...engineMessages(), ...adapterMessages()];
  const unique = new Map();
  for (const m of all) if (!unique.has(m.text)) unique.set(m.text, m.where);
  for (const [text, where] of unique) console.log(`${where}\t${JSON.stringify(text)}`);
}
