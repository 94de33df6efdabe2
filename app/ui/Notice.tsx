// One short notice under the top bar. It closes itself after 6 s (12 s with an action); the
// timer stands still while the pointer is over it or the focus is inside it. A notice that
// carries a link stays until it is dismissed, so there is time to copy the link.
import { useEffect, useRef, useState } from 'preact/hooks';

export interface NoticeAction {
  label: string;
  run: () => void;
}

export interface NoticeData {
  text: string;
  action?: NoticeAction;
  /** Shown in a read-only field that selects its whole content on focus. */
  link?: string;
}

export const NOTICE_MS = 6000;
export const NOTICE_WITH_ACTION_MS = 12000;

/** How long the notice stays by itself; null when it stays until dismissed. */
export function noticeDuration(notice: NoticeData): number | null {
  if (notice.link !== undefined) return null;
  return notice.action ? NOTICE_WITH_ACTION_MS : NOTICE_MS;
}

interface Props {
  notice: NoticeData | null;
  dismissLabel: string;
  onClose: () => void;
}

export function Notice({ notice, dismissLabel, onClose }: Props) {
  const [hovered, setHovered] = useState(false);
  const [focused, setFocused] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  const held = hovered || focused;

  useEffect(() => {
    const ms = notice ? noticeDuration(notice) : null;
    if (ms === null || held) return undefined;
    const timer = setTimeout(onClose, ms);
    return () => clearTimeout(timer);
  }, [notice, held, onClose]);

  useEffect(() => {
    if (!notice) {
      setHovered(false);
      setFocused(false);
    }
  }, [notice]);

  return (
    <div class="notice-region" role="status" aria-live="polite">
      {notice && (
        <div
          class="notice"
          ref={box}
          onPointerEnter={() => setHovered(true)}
          onPointerLeave={() => setHovered(false)}
          onFocusIn={() => setFocused(true)}
          onFocusOut={(event) => {
            const next = event.relatedTarget as Node | null;
            if (!next || !box.current?.contains(next)) setFocused(false);
          }}
        >
          <span class="notice-text">{notice.text}</span>
          {notice.link !== undefined && (
            <input
              class="notice-link mono"
              type="text"
              readOnly
              value={notice.link}
              aria-label={notice.text}
              spellcheck={false}
              onFocus={(event) => (event.currentTarget as HTMLInputElement).select()}
              // A click would put the caret where it landed; keep the whole link selected.
              onMouseUp={(event) => event.preventDefault()}
            />
          )}
          {notice.action && (
            <button
              type="button"
              class="button primary"
              onClick={() => {
                notice.action?.run();
                onClose();
              }}
            >
              {notice.action.label}
            </button>
          )}
          <button type="button" class="button icon" aria-label={dismissLabel} title={dismissLabel} onClick={onClose}>
            <svg viewBox="0 0 16 16" width="16" height="16" aria-hidden="true">
              <path d="M4 4l8 8M12 4l-8 8" stroke="currentColor" stroke-width="1.6" stroke-linecap="round" />
            </svg>
          </button>
        </div>
      )}
    </div>
  );
}
