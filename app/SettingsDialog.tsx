// The settings dialog: modal, closed by its button, a click on the backdrop or Escape; the
// focus stays inside while it is open and goes back where it was when it closes.
import type { ComponentChildren } from 'preact';
import { useLayoutEffect, useRef } from 'preact/hooks';
import { messages, type Lang } from './ui/messages';
import { Segmented } from './ui/Segmented';
import type { CalcSettings } from './ui/tool';
import { mainTexts } from './ui/tables/main';
import { settingsTexts } from './ui/tables/settings';
import type { Theme } from './theme';
import { AngleUnitChoice, NumberSystemChoice } from './CalcSettingChoices';

interface Props {
  lang: Lang;
  settings: CalcSettings;
  onSettings: (settings: CalcSettings) => void;
  theme: Theme;
  onTheme: (theme: Theme) => void;
  onLang: (lang: Lang) => void;
  keypad: boolean;
  onKeypad: (shown: boolean) => void;
  onClose: () => void;
}

const FOCUSABLE =
  'button:not([disabled]), input:not([disabled]), select, textarea, [href], [tabindex]:not([tabindex="-1"])';

/** The element Tab or Shift+Tab should move to when the focus would leave `items` at either end; null to let it move. */
export function wrapTarget<T>(items: readonly T[], current: T | null, backwards: boolean): T | null {
  if (items.length === 0) return null;
  const first = items[0]!;
  const last = items[items.length - 1]!;
  const at = current === null ? -1 : items.indexOf(current);
  if (at < 0) return backwards ? last : first;
  if (backwards && at === 0) return last;
  if (!backwards && at === items.length - 1) return first;
  return null;
}

export function SettingsDialog(props: Props) {
  const t = messages(mainTexts, props.lang);
  const s = messages(settingsTexts, props.lang);
  const box = useRef<HTMLDivElement>(null);
  const close = useRef(props.onClose);
  close.current = props.onClose;

  // Focus moves in on opening and back to where it came from on closing, once the dialog's own
  // listeners are gone (they would pull it back in).
  useLayoutEffect(() => {
    const before = document.activeElement as HTMLElement | null;
    box.current?.querySelector<HTMLElement>('.dialog-close')?.focus();
    const onKey = (event: KeyboardEvent) => {
      const dialog = box.current;
      if (!dialog) return;
      if (event.key === 'Escape') {
        event.preventDefault();
        event.stopPropagation();
        close.current();
        return;
      }
      if (event.key !== 'Tab') return;
      const items = [...dialog.querySelectorAll<HTMLElement>(FOCUSABLE)];
      const active = document.activeElement as HTMLElement | null;
      const target = wrapTarget(items, active && dialog.contains(active) ? active : null, event.shiftKey);
      if (target) {
        event.preventDefault();
        target.focus();
      }
    };
    // A focus that lands outside (a pointer press on the page behind) is taken back in.
    const onFocusIn = (event: FocusEvent) => {
      const dialog = box.current;
      if (dialog && event.target instanceof Node && !dialog.contains(event.target)) {
        dialog.querySelector<HTMLElement>(FOCUSABLE)?.focus();
      }
    };
    window.addEventListener('keydown', onKey, true);
    document.addEventListener('focusin', onFocusIn);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      document.removeEventListener('focusin', onFocusIn);
      if (before && before.isConnected) before.focus();
    };
  }, []);

  return (
    <div
      class="dialog-backdrop"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) props.onClose();
      }}
    >
      <div ref={box} class="dialog" role="dialog" aria-modal="true" aria-labelledby="settings-title">
        <div class="dialog-head">
          <h2 id="settings-title">{s.settings}</h2>
          <button type="button" class="button dialog-close" onClick={props.onClose}>
            {s.close}
          </button>
        </div>
        <div class="settings-rows">
          <SettingRow label={t.angle}>
            <AngleUnitChoice settings={props.settings} onSettings={props.onSettings} />
          </SettingRow>
          <SettingRow label={t.numbers}>
            <NumberSystemChoice settings={props.settings} onSettings={props.onSettings} />
          </SettingRow>
          <SettingRow label={s.theme}>
            <Segmented
              label={s.theme}
              value={props.theme}
              options={[
                ['system', t.themeName.system],
                ['light', t.themeName.light],
                ['dark', t.themeName.dark],
              ]}
              onChange={props.onTheme}
            />
          </SettingRow>
          <SettingRow label={s.language}>
            <Segmented
              label={s.language}
              value={props.lang}
              options={[
                ['en', s.languageNames.en],
                ['ko', s.languageNames.ko],
              ]}
              buttonProps={(lang) => ({ lang })}
              onChange={props.onLang}
            />
          </SettingRow>
          <label class="settings-check">
            <input
              type="checkbox"
              checked={props.keypad}
              onChange={(event) => props.onKeypad((event.currentTarget as HTMLInputElement).checked)}
            />
            <span>{s.keypadOn}</span>
          </label>
        </div>
        <p class="muted settings-note">{s.settingsNote}</p>
      </div>
    </div>
  );
}

function SettingRow({ label, children }: { label: string; children: ComponentChildren }) {
  return (
    <div class="settings-row">
      <span class="settings-label" aria-hidden="true">
        {label}
      </span>
      {children}
    </div>
  );
}
