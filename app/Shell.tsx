// The application shell: owns the language, theme, keypad, calculation settings and open tool,
// lays out the top bar, the notice region and the workspace, and keeps the stored state.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import { replaceCore, type Core } from '../engine/core';
import { GraphTool, type LineRequest } from './GraphTool';
import { Keypad } from './ui/Keypad';
import { suppressSystemKeyboard } from './ui/MathField';
import { engineTable, messages, type Lang } from './ui/messages';
import { Notice, type NoticeData } from './ui/Notice';
import { SettingsDialog } from './SettingsDialog';
import { loadTool, saveTool, StateKeeper, storedWorksheetSources, type StoredState } from './state';
import type { CalcSettings, Tool } from './ui/tool';
import { mainTexts } from './ui/tables/main';
import { applyTheme, nextTheme, type Theme } from './theme';
import { ToolSlot, type LazyTool } from './tool-host';
import { TopBar } from './TopBar';
import { errorText } from './ui/error-text';
import { LangContext, useTexts } from './ui/texts';
import { ProjectsContext, useProjects } from './projects/use-projects';

export type CoreState = { status: 'loading' } | { status: 'ready'; core: Core } | { status: 'failed'; error: string };

interface Props {
  core: CoreState;
  /** The stored state the application starts from. */
  stored: StoredState;
  /** Lets the start code raise notices (the update notice) once the shell is drawn. */
  bindNotices?: (show: (notice: NoticeData) => void) => void;
}

function coarsePointer(): boolean {
  return typeof matchMedia === 'function' && matchMedia('(pointer: coarse)').matches;
}

/** Sets the document's language and title; the title changes with the language at once. */
export function applyLanguage(lang: Lang, doc: Document = document): void {
  doc.documentElement.lang = lang;
  doc.title = messages(mainTexts, lang).docTitle;
}

/** Restarts of the math module allowed in one session: a line that traps every time it is set stops the loop. */
export const MAX_CORE_RESTARTS = 3;

export function Shell({ core: startCore, stored, bindNotices }: Props) {
  const keeper = useMemo(() => new StateKeeper(stored), []);
  const [lang, setLang] = useState<Lang>(stored.lang);
  const [theme, setTheme] = useState<Theme>(stored.theme);
  const [keypad, setKeypad] = useState(stored.keypad);
  const [settings, setSettings] = useState<CalcSettings>(stored.settings);
  const [tool, setTool] = useState<Tool>(loadTool);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [notice, setNotice] = useState<NoticeData | null>(null);
  const t = messages(mainTexts, lang);

  // A module that trapped is replaced by a new one; the tools keep their lines and set them again.
  const [restarted, setRestarted] = useState<{ core: Core; from: CoreState } | null>(null);
  const core: CoreState =
    restarted && restarted.from === startCore ? { status: 'ready', core: restarted.core } : startCore;
  const restarts = useRef(0);
  const restarting = useRef(false);
  const langNow = useRef(lang);
  langNow.current = lang;
  const onCoreTrap = useCallback(() => {
    if (restarting.current) return;
    const texts = messages(mainTexts, langNow.current);
    if (restarts.current >= MAX_CORE_RESTARTS) {
      setNotice({ text: texts.engineBroken });
      return;
    }
    restarts.current++;
    restarting.current = true;
    const from = startCore;
    void replaceCore().then(
      (fresh) => {
        restarting.current = false;
        setRestarted({ core: fresh, from });
        setNotice({ text: texts.engineRestarted });
      },
      (error: unknown) => {
        restarting.current = false;
        setNotice({
          text: messages(engineTable, langNow.current).engineFailed(
            error instanceof Error ? error.message : String(error),
          ),
        });
      },
    );
  }, [startCore]);

  useLayoutEffect(() => applyLanguage(lang), [lang]);

  // The start code already applied the stored theme before the first paint.
  const themed = useRef(false);
  useLayoutEffect(() => {
    if (themed.current) applyTheme(theme);
    themed.current = true;
  }, [theme]);

  useLayoutEffect(() => keeper.update({ lang, theme, keypad, settings }), [keeper, lang, theme, keypad, settings]);

  // With the keypad shown on a touch screen, the system's own keyboard would cover it.
  useEffect(() => suppressSystemKeyboard(keypad && coarsePointer()), [keypad]);

  const close = useCallback(() => setNotice(null), []);
  useEffect(() => {
    bindNotices?.(setNotice);
  }, [bindNotices]);
  const report = useCallback((text: string) => setNotice({ text }), []);

  const chooseTool = useCallback((next: Tool) => {
    setTool(next);
    saveTool(next);
  }, []);
  const projects = useProjects({
    lang,
    keeper,
    stored,
    settings,
    setSettings,
    tool,
    chooseTool,
    notify: setNotice,
    module: core.status === 'ready' ? core.core.module : undefined,
  });
  const save = projects.api.save;

  // Ctrl/⌘+S in any tool saves the project; a pending autosave gives way to it.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!isSaveKey(event)) return;
      event.preventDefault();
      void save();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [save]);

  const keep = projects.keep;
  const closeSettings = useCallback(() => setSettingsOpen(false), []);
  // Lines another tool sends to the graph's worksheet: the graph is shown and appends them.
  const [incoming, setIncoming] = useState<LineRequest | null>(null);
  const sendLines = useCallback(
    (sources: readonly string[], label: string, notice?: NoticeData) => {
      setIncoming((last) => ({ seq: (last?.seq ?? 0) + 1, sources: [...sources], label, notice }));
      if (!notice) chooseTool('graph');
    },
    [chooseTool],
  );
  const toolFailed = useCallback((error: unknown) => setNotice({ text: errorText(error) }), []);

  return (
    <ProjectsContext.Provider value={projects.api}>
      <LangContext.Provider value={lang}>
        <div class="shell">
          <TopBar
            lang={lang}
            tool={tool}
            onTool={chooseTool}
            theme={theme}
            onCycleTheme={() => setTheme(nextTheme(theme))}
            onSwitchLanguage={() => setLang(lang === 'en' ? 'ko' : 'en')}
            keypad={keypad}
            onToggleKeypad={() => setKeypad(!keypad)}
            onOpenSettings={() => setSettingsOpen(true)}
            projectName={projects.api.name}
            projectStatus={projects.api.status}
            onShare={() => void projects.share()}
          />
          <Notice notice={notice} dismissLabel={t.dismiss} onClose={close} />
          <main class="workspace workspace-graph">
            {core.status === 'ready' ? (
              // Kept mounted while another tool is open: its lines, undo history and symbolic answers persist.
              // A loaded project opens it anew.
              <div class="tool-view" hidden={tool !== 'graph'}>
                {!projects.loading && (
                  <GraphTool
                    key={projects.epoch}
                    core={core.core}
                    lang={lang}
                    stored={projects.graphStored}
                    onWork={projects.onWork}
                    figureStyle={projects.figureStyle}
                    onError={report}
                    onNotice={setNotice}
                    onCoreTrap={onCoreTrap}
                    active={tool === 'graph' && !settingsOpen}
                    settings={settings}
                    onSettings={setSettings}
                    keep={keep}
                    dock={keypad ? <Keypad /> : undefined}
                    incoming={incoming}
                    openTool={chooseTool}
                  />
                )}
              </div>
            ) : (
              <EngineStatus core={core} />
            )}
            {core.status === 'ready' &&
              LAZY_TOOLS.filter((name) => !(projects.loading && RENEWED.includes(name))).map((name) => (
                <ToolSlot
                  key={RENEWED.includes(name) ? `${name}-${projects.epoch}` : name}
                  tool={name}
                  shown={tool === name}
                  failed={toolFailed}
                  core={core.core}
                  lang={lang}
                  active={!settingsOpen}
                  keypad={keypad}
                  settings={settings}
                  onSettings={setSettings}
                  onNotice={setNotice}
                  sendLines={sendLines}
                  worksheetSources={storedWorksheetSources}
                  openTool={chooseTool}
                />
              ))}
          </main>
          {settingsOpen && (
            <SettingsDialog
              lang={lang}
              settings={settings}
              onSettings={setSettings}
              theme={theme}
              onTheme={setTheme}
              onLang={setLang}
              keypad={keypad}
              onKeypad={setKeypad}
              onClose={closeSettings}
            />
          )}
        </div>
      </LangContext.Provider>
    </ProjectsContext.Provider>
  );
}

/** Ctrl+S or Cmd+S without Alt: the save key. */
export function isSaveKey(event: Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'altKey'>): boolean {
  return (event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === 's';
}

/** The workspace while the math engine starts, or why it could not. */
function EngineStatus({ core }: { core: CoreState }) {
  const t = useTexts(engineTable);
  if (core.status === 'failed') {
    return (
      <section class="card engine-status">
        <p class="error" role="alert">
          {t.engineFailed(core.error)}
        </p>
      </section>
    );
  }
  return (
    <section class="engine-status busy" aria-busy="true">
      <p class="muted" role="status">
        {t.engineStarting}
      </p>
    </section>
  );
}

const LAZY_TOOLS: readonly LazyTool[] = ['calc', 'geo', 'sheet', 'projects'];
/** Tools that read their records when they open, and so open anew on a loaded project. */
const RENEWED: readonly LazyTool[] = ['geo', 'sheet'];
