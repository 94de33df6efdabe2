// @vitest-environment happy-dom
import { beforeEach, describe, expect, it } from 'vitest';
import { retireSplash, splashDelay, SPLASH_FADING_CLASS, type SplashClock } from './splash';

/** A clock that only moves when told, starting `startMs` after the page began loading. */
function manualClock(startMs: number, earlyMs = 0) {
  let now = startMs;
  let timers: Array<{ at: number; run: () => void }> = [];
  const clock: SplashClock = {
    now: () => now,
    setTimeout(run, ms) {
      timers.push({ at: now + ms - earlyMs, run });
      return timers.length;
    },
  };
  const advanceTo = (ms: number) => {
    for (;;) {
      const due = timers.filter((t) => t.at <= ms).sort((a, b) => a.at - b.at)[0];
      if (!due) break;
      timers = timers.filter((t) => t !== due);
      now = due.at;
      due.run();
    }
    now = ms;
  };
  return { clock, advanceTo };
}

describe('splashDelay', () => {
  it.each([
    [0, false, 950],
    [300, false, 650],
    [950, false, 0],
    [2000, false, 0],
    [100, true, 0],
  ])('after %i ms (reduced motion %s) waits %i ms', (elapsed, reduced, expected) => {
    expect(splashDelay(elapsed, reduced)).toBe(expected);
  });
});

describe('retireSplash', () => {
  beforeEach(() => {
    document.body.innerHTML = '<div id="splash">Vellumo</div><div id="app"></div>';
  });

  const splash = () => document.getElementById('splash');

  it('fades no earlier than 950 ms after loading began and is removed 400 ms later', async () => {
    const { clock, advanceTo } = manualClock(200);
    const done = retireSplash(document, clock, false);
    advanceTo(949);
    expect(splash()?.classList.contains(SPLASH_FADING_CLASS)).toBe(false);
    advanceTo(950);
    expect(splash()?.classList.contains(SPLASH_FADING_CLASS)).toBe(true);
    advanceTo(1349);
    expect(splash()).not.toBeNull();
    advanceTo(1350);
    expect(splash()).toBeNull();
    await done;
  });

  it('still waits for the full 950 ms when timers fire early', () => {
    const { clock, advanceTo } = manualClock(200, 0.6);
    void retireSplash(document, clock, false);
    advanceTo(949.9);
    expect(splash()?.classList.contains(SPLASH_FADING_CLASS)).toBe(false);
    advanceTo(951);
    expect(splash()?.classList.contains(SPLASH_FADING_CLASS)).toBe(true);
  });

  it('fades at once when the interface was drawn late or motion is reduced', () => {
    for (const [start, reduced] of [
      [1500, false],
      [100, true],
    ] as const) {
      document.body.innerHTML = '<div id="splash"></div>';
      const { clock, advanceTo } = manualClock(start);
      void retireSplash(document, clock, reduced);
      advanceTo(start);
      expect(splash()?.classList.contains(SPLASH_FADING_CLASS)).toBe(true);
    }
  });

  it('does nothing when there is no splash', async () => {
    document.body.innerHTML = '';
    const { clock } = manualClock(0);
    await expect(retireSplash(document, clock, false)).resolves.toBeUndefined();
  });
});
