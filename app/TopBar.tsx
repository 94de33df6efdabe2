// The top bar: the mark and the product name, the tool control, the project button, then the
// projects, language, theme, keypad and settings buttons and Share.
import { Mark } from './Mark';
import { messages, type Lang } from './ui/messages';
import { Segmented } from './ui/Segmented';
import { toolNames, type Tool } from './ui/tool';
import { mainTexts } from './ui/tables/main';
import { settingsTexts } from './ui/tables/settings';
import { toolsTexts } from './ui/tables/tools';
import type { Theme } from './theme';
import type { SaveStatus } from './projects/session';

export const TOOL_ORDER: readonly Tool[] = ['graph', 'calc', 'geo', 'sheet', 'projects'];

interface Props {
  lang: Lang;
  tool: Tool;
  onTool: (tool: Tool) => void;
  theme: Theme;
  onCycleTheme: () => void;
  onSwitchLanguage: () => void;
  keypad: boolean;
  onToggleKeypad: () => void;
  onOpenSettings: () => void;
  projectName?: string;
  projectStatus?: SaveStatus;
  onShare?: () => void;
}

export function ThemeIcon({ theme }: { theme: Theme }) {
  const common = {
    viewBox: '0 0 20 20',
    width: 18,
    height: 18,
    'aria-hidden': true,
    fill: 'none',
    stroke: 'currentColor',
    'stroke-width': 1.6,
  } as const;
  if (theme === 'light') {
    return (
      <svg {...common} data-icon="light">
        <circle cx="10" cy="10" r="3.5" />
        <path
          d="M10 1.5v2.5M10 16v2.5M1.5 10H4M16 10h2.5M4 4l1.8 1.8M14.2 14.2L16 16M4 16l1.8-1.8M14.2 5.8L16 4"
          stroke-linecap="round"
        />
      </svg>
    );
  }
  if (theme === 'dark') {
    return (
      <svg {...common} data-icon="dark">
        <path d="M16.5 12.5A7 7 0 017.5 3.5a7 7 0 109 9z" stroke-linejoin="round" />
      </svg>
    );
  }
  // Half light, half dark: whatever the system says.
  return (
    <svg {...common} data-icon="system">
      <circle cx="10" cy="10" r="7" />
      <path d="M10 3a7 7 0 010 14z" fill="currentColor" stroke="none" />
    </svg>
  );
}

export function TopBar(props: Props) {
  const t = messages(mainTexts, props.lang);
  const s = messages(settingsTexts, props.lang);
  const tools = messages(toolsTexts, props.lang);
  const names = toolNames(props.lang);
  const themeLabel = t.themeButton(t.themeName[props.theme]);
  return (
    <header class="top-bar">
      <h1 class="brand">
        <Mark size={28} />
        <span>{t.appName}</span>
      </h1>
      <Segmented
        class="tool-switch"
        label={tools.tools}
        value={props.tool}
        options={TOOL_ORDER.map((tool) => [tool, names[tool]] as const)}
        onChange={props.onTool}
      />
      <div class="top-actions">
        {props.onShare && <ProjectButton {...props} />}
        {props.onShare && (
          <button
            type="button"
            class="button icon"
            aria-label={s.projects}
            title={s.projects}
            onClick={() => props.onTool('projects')}
          >
            <svg
              viewBox="0 0 20 20"
              width="18"
              height="18"
              aria-hidden="true"
              fill="none"
              stroke="currentColor"
              stroke-width="1.5"
            >
              <path
                d="M2.5 5.5a1.5 1.5 0 011.5-1.5h3.6l1.6 1.8H16a1.5 1.5 0 011.5 1.5v7.2a1.5 1.5 0 01-1.5 1.5H4a1.5 1.5 0 01-1.5-1.5z"
                stroke-linejoin="round"
              />
            </svg>
          </button>
        )}
        <button
          type="button"
          class="button"
          lang={props.lang === 'en' ? 'ko' : 'en'}
          aria-label={t.switchLanguageLabel}
          title={t.switchLanguageLabel}
          onClick={props.onSwitchLanguage}
        >
          {t.switchLanguage}
        </button>
        <button
          type="button"
          class="button icon"
          aria-label={themeLabel}
          title={themeLabel}
          onClick={props.onCycleTheme}
        >
          <ThemeIcon theme={props.theme} />
        </button>
        <button
          type="button"
          class="button icon"
          aria-label={t.keypadToggle}
          title={t.keypadToggle}
          aria-pressed={props.keypad}
          onClick={props.onToggleKeypad}
        >
          <svg
            viewBox="0 0 20 20"
            width="18"
            height="18"
            aria-hidden="true"
            fill="none"
            stroke="currentColor"
            stroke-width="1.5"
          >
            <rect x="2" y="4.5" width="16" height="11" rx="2" />
            <path d="M5 8h1.5M9.25 8h1.5M13.5 8H15M5 11.5h1.5M9.25 11.5h1.5M13.5 11.5H15" stroke-linecap="round" />
          </svg>
        </button>
        <button
          type="button"
          class="button icon"
          aria-label={s.settings}
          title={s.settings}
          onClick={props.onOpenSettings}
        >
          <svg
            viewBox="0 0 20 20"
            width="18"
            height="18"
            aria-hidden="true"
            fill="none"
            stroke="currentColor"
            stroke-width="1.5"
          >
            <circle cx="10" cy="10" r="2.6" />
            <path
              d="M10 2v2.2M10 15.8V18M2 10h2.2M15.8 10H18M4.3 4.3l1.6 1.6M14.1 14.1l1.6 1.6M4.3 15.7l1.6-1.6M14.1 5.9l1.6-1.6"
              stroke-linecap="round"
            />
            <circle cx="10" cy="10" r="5.4" />
          </svg>
        </button>
        {props.onShare && (
          <button type="button" class="button primary" onClick={props.onShare}>
            {t.share}
          </button>
        )}
      </div>
    </header>
  );
}

/** The project's name (or "Untitled") with "Saving…" or "Not saved yet" while it is not saved; opens the browser. */
function ProjectButton(props: Props) {
  const s = messages(settingsTexts, props.lang);
  const shown = props.projectName?.trim() || s.untitled;
  const status =
    props.projectStatus === 'saving' ? s.statusSaving : props.projectStatus === 'saved' ? null : s.statusUnsaved;
  return (
    <button
      type="button"
      class="button project-button"
      title={s.projectTip(shown)}
      onClick={() => props.onTool('projects')}
    >
      <span class="project-button-name">{shown}</span>
      {status && <span class="project-button-status muted">{status}</span>}
    </button>
  );
}
