// The splash shown by the start page. It stays for at least SPLASH_MIN_MS after the page began
// loading, so a fast start does not flash, then fades. The start script hides it after 4 s on
// its own if the application never starts.

export const SPLASH_ID = 'splash';
export const SPLASH_MIN_MS = 950;
export const SPLASH_REMOVE_MS = 400;
export const SPLASH_FADING_CLASS = 'splash-out';

export interface SplashClock {
  /** Milliseconds since the page started loading. */
  now(): number;
  setTimeout(callback: () => void, ms: number): unknown;
}

const browserClock: SplashClock = {
  now: () => performance.now(),
  setTimeout: (callback, ms) => setTimeout(callback, ms),
};

/** How long to wait before the fade starts. */
export function splashDelay(elapsedMs: number, reducedMotion: boolean): number {
  return reducedMotion ? 0 : Math.max(0, SPLASH_MIN_MS - elapsedMs);
}

/** Fades the splash out once the interface is drawn; resolves when it is removed. */
export function retireSplash(
  doc: Document = document,
  clock: SplashClock = browserClock,
  reducedMotion: boolean = prefersReducedMotion(doc),
): Promise<void> {
  const splash = doc.getElementById(SPLASH_ID);
  if (!splash) return Promise.resolve();
  return new Promise((resolve) => {
    const fade = () => {
      splash.classList.add(SPLASH_FADING_CLASS);
      splash.setAttribute('aria-hidden', 'true');
      clock.setTimeout(() => {
        splash.remove();
        resolve();
      }, SPLASH_REMOVE_MS);
    };
    // Timers may fire a fraction early against the page clock: check again before fading.
    const attempt = () => {
      const wait = splashDelay(clock.now(), reducedMotion);
      if (wait > 0) clock.setTimeout(attempt, Math.ceil(wait));
      else fade();
    };
    attempt();
  });
}

function prefersReducedMotion(doc: Document): boolean {
  return doc.defaultView?.matchMedia?.('(prefers-reduced-motion: reduce)').matches ?? false;
}
