// "Type in words": a request in English or Korean, previewed as typeset math
// while it is typed and added to the worksheet as a line.
import { useMemo, useState } from 'preact/hooks';
import { engineMessage, errorText } from '../app/ui/error-text';
import { useLang, useTexts } from '../app/ui/texts';
import { formulaTexts } from '../app/ui/tables/formulas';
import type { InputCore, LineCheck } from './input-core';

export interface WordsFieldProps {
  core: InputCore;
  typeset: (text: string, block?: boolean) => string | null;
  onAdd: (text: string) => void;
}

export function WordsField({ core, typeset, onAdd }: WordsFieldProps) {
  const t = useTexts(formulaTexts);
  const lang = useLang();
  const [text, setText] = useState('');
  const result = useMemo<(LineCheck & { error?: string }) | null>(() => {
    if (!text.trim()) return null;
    try {
      return core.wordsToMath(text);
    } catch (error) {
      return { text: '', ok: false, error: errorText(error) };
    }
  }, [core, text]);
  const add = () => {
    if (!result?.ok) return;
    onAdd(result.text);
    setText('');
  };
  const html = result?.ok ? typeset(result.text) : null;
  return (
    <section class="words-field">
      <label for="words-input" class="input-aid-label">
        {t.words}
      </label>
      <div class="words-row">
        <input
          id="words-input"
          type="text"
          autocomplete="off"
          spellcheck={false}
          placeholder={t.wordsPlaceholder}
          value={text}
          onInput={(e) => setText((e.target as HTMLInputElement).value)}
          onKeyDown={(e) => {
            // Enter also confirms a Korean syllable being composed; that Enter is not an add.
            if (e.key === 'Enter' && !e.isComposing && e.keyCode !== 229) {
              e.preventDefault();
              add();
            }
          }}
        />
        <button type="button" class="bar-button" disabled={!result?.ok} onClick={add}>
          {t.wordsAdd}
        </button>
      </div>
      {result && (
        <div class="words-preview" aria-live="polite">
          {result.ok ? (
            <>
              <span class="muted">{t.wordsReads}</span>{' '}
              {html ? (
                <span class="words-math" data-text={result.text} dangerouslySetInnerHTML={{ __html: html }} />
              ) : (
                <span class="words-math mono" data-text={result.text}>
                  {result.text}
                </span>
              )}
            </>
          ) : (
            <span class="words-unreadable">{result.error ? engineMessage(result.error, lang) : t.wordsUnreadable}</span>
          )}
        </div>
      )}
    </section>
  );
}
