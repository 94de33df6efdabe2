// Problem and answer texts: plain words with math between "$$" pairs (LaTeX) and between
// single "$" pairs (calculator text), line by line; and the one-line preview of a row.
import katex from 'katex';
import { MathText } from '../app/ui/MathText';
import { prettyFormula } from '../app/ui/pretty-formula';

export interface RichPiece {
  kind: 'text' | 'tex' | 'calc';
  text: string;
}

/** One line cut into words, LaTeX and calculator math; an unpaired delimiter stays as written. */
export function richPieces(line: string): RichPiece[] {
  const out: RichPiece[] = [];
  const push = (kind: RichPiece['kind'], text: string) => {
    if (text !== '') out.push({ kind, text });
  };
  const tex = line.split('$$');
  const texPaired = tex.length % 2 === 1;
  tex.forEach((part, k) => {
    if (k % 2 === 1 && (texPaired || k < tex.length - 1)) {
      push('tex', part);
      return;
    }
    if (k % 2 === 1) {
      push('text', `$$${part}`);
      return;
    }
    const calc = part.split('$');
    const calcPaired = calc.length % 2 === 1;
    calc.forEach((piece, j) => {
      if (j % 2 === 1 && (calcPaired || j < calc.length - 1)) push('calc', piece);
      else push('text', j % 2 === 1 ? `$${piece}` : piece);
    });
  });
  return out;
}

const texCache = new Map<string, string | null>();

/** LaTeX typeset in display style, or null when KaTeX refuses it. */
export function typesetTex(latex: string): string | null {
  let html = texCache.get(latex);
  if (html !== undefined) return html;
  try {
    html = katex.renderToString(`\\displaystyle ${latex}`, { throwOnError: true, output: 'htmlAndMathml' });
  } catch {
    html = null;
  }
  if (texCache.size > 2000) texCache.clear();
  texCache.set(latex, html);
  return html;
}

function Tex({ latex }: { latex: string }) {
  const html = typesetTex(latex);
  if (html === null) return <span class="mono">{latex}</span>;
  return <span class="tex" role="math" aria-label={latex} dangerouslySetInnerHTML={{ __html: html }} />;
}

export function RichLine({ line }: { line: string }) {
  return (
    <>
      {richPieces(line).map((piece, k) =>
        piece.kind === 'tex' ? (
          <Tex key={k} latex={piece.text} />
        ) : piece.kind === 'calc' ? (
          <MathText key={k} text={piece.text} />
        ) : (
          <span key={k}>{piece.text}</span>
        ),
      )}
    </>
  );
}

/** A text of several lines, each its own paragraph. */
export function RichText({ text, class: cls }: { text: string; class?: string }) {
  return (
    <div class={cls ? `rich ${cls}` : 'rich'}>
      {text.split('\n').map((line, k) => (
        <p key={k}>
          <RichLine line={line} />
        </p>
      ))}
    </div>
  );
}

/** The row's one-line preview: math in plain characters, spaces collapsed, "…" for LaTeX that does not convert. */
export function previewText(latexText: (latex: string) => string | null, text: string): string {
  const parts = text.split('\n').flatMap((line) =>
    richPieces(line).map((piece) => {
      if (piece.kind === 'text') return piece.text;
      let calc: string | null = piece.text;
      if (piece.kind === 'tex') {
        try {
          calc = latexText(piece.text);
        } catch {
          calc = null;
        }
      }
      return calc === null ? '…' : prettyFormula(calc);
    }),
  );
  return parts.join(' ').replace(/\s+/g, ' ').trim();
}
