// The on-screen keypad: five tabs of keys and a row of editing keys. A key acts on the
// field that last had the focus and never takes the focus from it.
import { useRef, useState } from 'preact/hooks';
import { activeTarget } from './active-field';
import { Indicator, useIndicator } from './Segmented';
import {
  EDIT_KEYS,
  KEYPAD_KEYS,
  KEYPAD_TAB_KEY,
  KEYPAD_TABS,
  pressKey,
  readKeypadTab,
  TAB_LABELS,
  type KeypadKey,
  type KeypadTab,
} from './keypad-keys';
import { readText, writeText } from './local-store';
import { mainTexts } from './tables/main';
import { useTexts } from './texts';

/** Pressing with the pointer must leave the focus (and the caret) in the field. */
const keepFocus = (event: Event) => event.preventDefault();

function Key({ k, wide }: { k: KeypadKey; wide?: boolean }) {
  const t = useTexts(mainTexts);
  const name = k.name?.(t);
  const label = k.label || name || '';
  return (
    <button
      type="button"
      class={wide ? 'keypad-key wide' : 'keypad-key'}
      aria-label={name && name !== label ? name : undefined}
      title={name && name !== label ? name : undefined}
      onPointerDown={keepFocus}
      onMouseDown={keepFocus}
      onClick={() => {
        const target = activeTarget();
        if (target) pressKey(target, k.action);
      }}
    >
      {label}
    </button>
  );
}

export function Keypad() {
  const t = useTexts(mainTexts);
  const [tab, setTab] = useState<KeypadTab>(() => readKeypadTab(readText(KEYPAD_TAB_KEY)));
  const tabs = useRef(new Map<KeypadTab, HTMLButtonElement>());
  const list = useRef<HTMLDivElement>(null);
  const indicator = useIndicator(list, '[role="tab"][aria-selected="true"]', tab);

  const choose = (next: KeypadTab, focus: boolean) => {
    setTab(next);
    writeText(KEYPAD_TAB_KEY, next);
    if (focus) tabs.current.get(next)?.focus();
  };

  const onTabKey = (event: KeyboardEvent) => {
    if (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') return;
    event.preventDefault();
    const i = KEYPAD_TABS.indexOf(tab);
    const n = KEYPAD_TABS.length;
    choose(KEYPAD_TABS[(i + (event.key === 'ArrowRight' ? 1 : n - 1)) % n]!, true);
  };

  return (
    <section class="keypad" aria-label={t.keypad}>
      <div ref={list} class="keypad-tabs" role="tablist" aria-label={t.keypad} onKeyDown={onTabKey}>
        <Indicator {...indicator} />
        {KEYPAD_TABS.map((name) => (
          <button
            key={name}
            ref={(el) => {
              if (el) tabs.current.set(name, el);
              else tabs.current.delete(name);
            }}
            type="button"
            role="tab"
            id={`keypad-tab-${name}`}
            aria-selected={tab === name ? 'true' : 'false'}
            aria-controls="keypad-panel"
            aria-label={t.keypadTab[name]}
            title={t.keypadTab[name]}
            tabIndex={tab === name ? 0 : -1}
            onPointerDown={keepFocus}
            onMouseDown={keepFocus}
            onClick={() => choose(name, false)}
          >
            {TAB_LABELS[name]}
          </button>
        ))}
      </div>
      <div class={`keypad-keys keypad-${tab}`} role="tabpanel" id="keypad-panel" aria-labelledby={`keypad-tab-${tab}`}>
        {KEYPAD_KEYS[tab].map((k, i) => (
          <Key key={`${tab}-${i}`} k={k} />
        ))}
      </div>
      <div class="keypad-edit">
        {EDIT_KEYS.map((k, i) => (
          <Key key={i} k={k} wide={k.action.kind === 'edit' && k.action.edit === 'enter'} />
        ))}
      </div>
    </section>
  );
}
