// The application shell as it stands today: the top bar, the notice region, the Graph
// tool (worksheet and graph) once the engine is ready, and the math engine's status.
import { useCallback, useEffect, useState } from 'preact/hooks';
import type { Core } from '../engine/core';
import { GraphTool } from './GraphTool';
import { Mark } from './Mark';
import { engineTable, messages, type Lang } from './messages';
import { mainTexts } from './tables/main';
import { Notice, type NoticeData } from './Notice';
import type { StoredState } from './state';

export type CoreState = { status: 'loading' } | { status: 'ready'; core: Core } | { status: 'failed'; error: string };

interface Props {
  lang: Lang;
  core: CoreState;
  /** Lets the start code raise notices (the update notice) once the shell is drawn. */
  bindNotices?: (show: (notice: NoticeData) => void) => void;
  /** The stored lines and settings the worksheet starts from; without it only the engine card is shown. */
  stored?: StoredState;
}

export function Shell({ lang, core, bindNotices, stored }: Props) {
  const t = messages(mainTexts, lang);
  const [notice, setNotice] = useState<NoticeData | null>(null);
  const close = useCallback(() => setNotice(null), []);

  useEffect(() => {
    bindNotices?.(setNotice);
  }, [bindNotices]);
  const report = useCallback((text: string) => setNotice({ text }), []);

  return (
    <div class="shell">
      <header class="top-bar">
        <h1 class="brand">
          <Mark size={28} />
          <span>{t.appName}</span>
        </h1>
      </header>
      <Notice notice={notice} dismissLabel={t.dismiss} onClose={close} />
      <main class={stored ? 'workspace workspace-graph' : 'workspace'}>
        {stored && core.status === 'ready' && <GraphTool core={core.core} lang={lang} stored={stored} onError={report} />}
        <EngineCard lang={lang} core={core} />
      </main>
    </div>
  );
}

function EngineCard({ lang, core }: { lang: Lang; core: CoreState }) {
  const t = messages(engineTable, lang);
  return (
    <section class="card" aria-labelledby="engine-title" aria-busy={core.status === 'loading'}>
      <h2 id="engine-title">{t.engine}</h2>
      {core.status === 'loading' && <p class="muted">{t.engineStarting}</p>}
      {core.status === 'failed' && (
        <p class="error" role="alert">
          {t.engineFailed(core.error)}
        </p>
      )}
      {core.status === 'ready' && (
        <>
          <p data-testid="engine-version">{t.engineReady(core.core.version())}</p>
          {core.core.evaluateLine && <Evaluation lang={lang} evaluate={core.core.evaluateLine} />}
        </>
      )}
    </section>
  );
}

function Evaluation({ lang, evaluate }: { lang: Lang; evaluate: (text: string) => string }) {
  const t = messages(engineTable, lang);
  const [text, setText] = useState('1+1');
  let value: string;
  try {
    value = evaluate(text);
  } catch (error) {
    value = error instanceof Error ? error.message : String(error);
  }
  return (
    <div class="evaluation">
      <label>
        <span>{t.expression}</span>
        <input
          class="mono"
          value={text}
          spellcheck={false}
          autocomplete="off"
          onInput={(event) => setText((event.currentTarget as HTMLInputElement).value)}
        />
      </label>
      <p class="result">
        <span>{t.result}</span>
        <output class="mono" data-testid="engine-result">
          {value}
        </output>
      </p>
    </div>
  );
}
