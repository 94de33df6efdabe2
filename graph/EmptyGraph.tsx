// What an empty graph shows: a short explanation and examples that add a line.
import { messages, type Lang } from '../app/messages';
import { figureTexts } from '../app/tables/figure';
import { mainTexts } from '../app/tables/main';

/** One example of each kind the graph draws: curve, implicit relation, polar, parametric, region, point. */
export const GRAPH_EXAMPLES: readonly string[] = Object.freeze([
  'y = x^2 - 2x',
  'x^2 + y^2 = 9',
  'r = 1 + cos(θ)',
  '(cos(3t), sin(2t))',
  'y < sin(x)',
  'let P = (1, -1)',
]);

interface Props {
  onInsert: (text: string) => void;
  lang: Lang;
}

export function EmptyGraph({ onInsert, lang }: Props) {
  const t = messages(mainTexts, lang);
  const f = messages(figureTexts, lang);
  return (
    <div class="graph-empty-panel">
      <p class="muted">{t.graphEmpty}</p>
      <ul class="graph-examples" aria-label={f.examples}>
        {GRAPH_EXAMPLES.map((example) => (
          <li key={example}>
            <button type="button" class="example mono" aria-label={t.insert(example)} onClick={() => onInsert(example)}>
              {example}
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}
