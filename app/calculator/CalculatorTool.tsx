// Not built yet: says so in the user's language.
import { messages } from '../messages';
import { toolsTexts } from '../tables/tools';
import type { ToolProps } from '../tool-host';
import { toolNames } from '../TopBar';

export function CalculatorTool({ lang }: ToolProps) {
  return (
    <section class="tool-missing">
      <p>{messages(toolsTexts, lang).notYet(toolNames(lang).calc)}</p>
    </section>
  );
}
