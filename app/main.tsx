// Start of the interface: language and theme, the shell, the splash's retirement, the offline
// cache outside the host, and the self-test when the address asks for it.
import '@fontsource/ibm-plex-sans/400.css';
import '@fontsource/ibm-plex-sans/500.css';
import '@fontsource/ibm-plex-sans/600.css';
import '@fontsource/ibm-plex-mono/400.css';
import 'katex/dist/katex.min.css';
import '../assets/styles/app.css';

import { render } from 'preact';
import { loadCore, type Core } from '../engine/core';
import { messages } from './ui/messages';
import { mainTexts } from './ui/tables/main';
import type { NoticeData } from './ui/Notice';
import { hasHost } from './ui/host-bridge';
import { registerOfflineCache } from './offline-cache';
import { reportSelfTest, runSelfTest, selfTestMode } from './self-test';
import { applyLanguage, Shell, type CoreState } from './Shell';
import { retireSplash } from './splash';
import { loadState } from './state';
import { applyTheme, followSystemTheme } from './theme';
import { errorText } from './ui/error-text';
import { warmWhenIdle } from './ui/symbolic-session';

declare const __APP_VERSION__: string;

function start() {
  const stored = loadState({
    language: navigator.language,
    coarsePointer: window.matchMedia('(pointer: coarse)').matches,
  });
  const { lang, theme } = stored;
  applyLanguage(lang);
  applyTheme(theme);
  followSystemTheme();

  const mount = document.getElementById('app');
  if (!mount) throw new Error('the start page has no #app element');

  let showNotice: ((notice: NoticeData) => void) | undefined;
  const pending: NoticeData[] = [];
  const bindNotices = (show: (notice: NoticeData) => void) => {
    showNotice = show;
    for (const notice of pending.splice(0)) show(notice);
  };
  const notify = (notice: NoticeData) => (showNotice ? showNotice(notice) : pending.push(notice));

  const draw = (core: CoreState) => render(<Shell core={core} bindNotices={bindNotices} stored={stored} />, mount);
  draw({ status: 'loading' });
  requestAnimationFrame(() => void retireSplash());

  const coreLoaded: Promise<Core | Error> = loadCore().then(
    (core) => {
      draw({ status: 'ready', core });
      warmWhenIdle(core.module);
      return core;
    },
    (error: unknown) => {
      const failure = error instanceof Error ? error : new Error(String(error));
      draw({ status: 'failed', error: failure.message });
      return failure;
    },
  );

  if (import.meta.env.PROD) {
    registerOfflineCache((activate) => {
      // Texts of the language in force when the notice appears, which may have been switched since start.
      const t = messages(mainTexts, document.documentElement.lang === 'ko' ? 'ko' : 'en');
      notify({ text: t.updateReady, action: { label: t.updateNow, run: activate } });
    }).catch(() => {
      // Without the cache the app still works online; nothing to tell the user.
    });
  }

  const mode = selfTestMode(location.search);
  if (new URLSearchParams(location.search).get('selftest') === 'symbolic')
    void import('./selftest-symbolic').then((m) => m.reportSymbolicSelfTest());
  if (new URLSearchParams(location.search).get('selftest') === 'graph')
    void import('./selftest-graph').then((m) => m.reportGraphSelfTest());
  if (new URLSearchParams(location.search).get('selftest') === 'study')
    void import('./selftest-study').then((m) => m.reportStudySelfTest());
  if (new URLSearchParams(location.search).get('selftest') === 'projects')
    void import('./selftest-projects').then((m) => m.reportProjectsSelfTest());
  if (new URLSearchParams(location.search).get('selftest') === 'typing')
    void import('./selftest-typing').then((m) => m.reportTypingSelfTest());
  if (new URLSearchParams(location.search).get('selftest') === 'geometry')
    void import('./selftest-geometry').then((m) => m.reportGeometrySelfTest());
  if (new URLSearchParams(location.search).get('selftest') === '3d')
    void import('./selftest-3d').then((m) => m.report3dSelfTest());
  if (mode) {
    void coreLoaded
      .then((core) => runSelfTest(mode, core, __APP_VERSION__))
      .then((result) => reportSelfTest(result))
      .catch((error: unknown) =>
        reportSelfTest({
          ok: false,
          mode,
          host: hasHost(),
          checks: { run: { ok: false, detail: errorText(error) } },
        }),
      );
  }
}

start();
