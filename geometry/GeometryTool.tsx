// Not built yet: says so in the user's language.
import { messages } from '../app/messages';
import { toolsTexts } from '../app/tables/tools';
import type { ToolProps } from '../app/tool-host';
import { toolNames } from '../app/TopBar';

export function GeometryTool({ lang }: ToolProps) {
  return (
    <section class="tool-missing">
      <p>{messages(toolsTexts, lang).notYet(toolNames(lang).geo)}</p>
    </section>
  );
}
