// The start page in Chromium: the stored theme is in force before the first paint, and the
// splash stays at least 950 ms, then fades and goes; without the application it gives up at 4 s.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { DARK_BG, LIGHT_BG, openBrowser, serveApp } from './helpers.mjs';

// Installed before any page script: notes when the theme attribute appears, what the first
// frame looks like, and when the splash starts to fade and is removed.
function probe() {
  const p = (window.__probe = {
    themeSetAt: null,
    firstFrame: null,
    splashAtReady: null,
    fadeAt: null,
    removedAt: null,
    drawnAt: null,
    sawSplash: false,
  });
  new MutationObserver(() => {
    const now = performance.now();
    const root = document.documentElement;
    if (p.themeSetAt === null && root?.hasAttribute('data-theme')) p.themeSetAt = now;
    const splash = document.getElementById('splash');
    if (splash) p.sawSplash = true;
    if (p.fadeAt === null && splash?.classList.contains('splash-out')) p.fadeAt = now;
    if (p.removedAt === null && p.sawSplash && !splash) p.removedAt = now;
    if (p.drawnAt === null && document.getElementById('app')?.childElementCount) p.drawnAt = now;
  }).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['data-theme', 'class'] });
  // The first frame that has the page's body (earlier frames have nothing to paint).
  const frame = () => {
    if (!document.body) {
      requestAnimationFrame(frame);
      return;
    }
    p.firstFrame = {
      at: performance.now(),
      theme: document.documentElement.getAttribute('data-theme'),
      background: getComputedStyle(document.documentElement).backgroundColor,
      splashBackground:
        document.getElementById('splash') && getComputedStyle(document.getElementById('splash')).backgroundColor,
    };
  };
  requestAnimationFrame(frame);
  document.addEventListener('DOMContentLoaded', () => {
    p.splashAtReady = {
      text: document.getElementById('splash')?.textContent.trim() ?? null,
      mark: document.querySelector('#splash svg') !== null,
    };
  });
}

async function seedStore(page, url, raw) {
  // Any page of the origin will do; a missing one runs no app code.
  await page.goto(`${url}/seed-the-store`);
  await page.evaluate((value) => {
    localStorage.clear();
    if (value !== null) localStorage.setItem('calculator.v1', value);
  }, raw);
}

describe('theme before the first paint', () => {
  let app;
  before(async () => (app = await serveApp()));
  after(() => app.close());

  const cases = [
    ['stored dark, system light', JSON.stringify({ theme: 'dark', lines: [] }), 'light', 'dark', DARK_BG],
    ['stored light, system dark', JSON.stringify({ theme: 'light' }), 'dark', 'light', LIGHT_BG],
    ['stored system, system dark', JSON.stringify({ theme: 'system' }), 'dark', null, DARK_BG],
    ['nothing stored, system light', null, 'light', null, LIGHT_BG],
    ['damaged record, system dark', '{"theme": "dark"', 'dark', null, DARK_BG],
  ];
  for (const [name, raw, scheme, attribute, background] of cases) {
    it(name, async () => {
      const browser = await openBrowser({ colorScheme: scheme });
      try {
        const { page, errors } = browser;
        await seedStore(page, app.url, raw);
        await page.addInitScript(probe);
        await page.goto(`${app.url}/`);
        await page.waitForFunction(() => window.__probe.firstFrame && performance.getEntriesByType('paint').length > 0);
        const { probe: seen, firstPaint } = await page.evaluate(() => ({
          probe: window.__probe,
          firstPaint: performance.getEntriesByType('paint').find((e) => e.name === 'first-paint')?.startTime,
        }));
        assert.equal(seen.firstFrame.theme, attribute);
        assert.equal(seen.firstFrame.background, background);
        if (seen.firstFrame.splashBackground !== null) assert.equal(seen.firstFrame.splashBackground, background);
        if (attribute !== null) {
          assert.ok(
            seen.themeSetAt !== null && firstPaint !== undefined && seen.themeSetAt <= firstPaint,
            `theme at ${seen.themeSetAt} ms, first paint at ${firstPaint} ms`,
          );
        }
        assert.deepEqual(errors, []);
      } finally {
        await browser.close();
      }
    });
  }
});

describe('system theme', () => {
  let app;
  before(async () => (app = await serveApp()));
  after(() => app.close());

  it('recolours live and announces the change when the system switches to dark', async () => {
    const browser = await openBrowser({ colorScheme: 'light' });
    try {
      const { page } = browser;
      await page.goto(`${app.url}/`);
      await page.locator('.line-field').first().waitFor({ timeout: 30_000 });
      await page.evaluate(() => {
        window.__themeChanges = 0;
        window.addEventListener('themechange', () => (window.__themeChanges += 1));
      });
      const background = () => page.evaluate(() => getComputedStyle(document.body).backgroundColor);
      assert.equal(await background(), LIGHT_BG);
      await page.emulateMedia({ colorScheme: 'dark' });
      await page.waitForFunction(() => window.__themeChanges === 1);
      assert.equal(await background(), DARK_BG);
    } finally {
      await browser.close();
    }
  });
});

describe('splash', () => {
  let app;
  before(async () => (app = await serveApp()));
  after(() => app.close());

  it('shows the mark and the name, fades no earlier than 950 ms and is gone 400 ms later', async () => {
    const browser = await openBrowser();
    try {
      const { page } = browser;
      await page.addInitScript(probe);
      await page.goto(`${app.url}/`);
      await page.waitForFunction(() => window.__probe.removedAt !== null, null, { timeout: 15_000 });
      const seen = await page.evaluate(() => window.__probe);
      assert.deepEqual(seen.splashAtReady, { text: 'Vellumo', mark: true });
      assert.ok(seen.drawnAt !== null && seen.drawnAt <= seen.fadeAt, 'the interface is drawn before the splash fades');
      assert.ok(seen.fadeAt >= 950, `fade started at ${seen.fadeAt} ms`);
      assert.ok(seen.removedAt - seen.fadeAt >= 390, `removed ${seen.removedAt - seen.fadeAt} ms after the fade`);
    } finally {
      await browser.close();
    }
  });

  it('does not wait for 950 ms when the user prefers reduced motion', async () => {
    const browser = await openBrowser({ reducedMotion: 'reduce' });
    try {
      const { page } = browser;
      await page.addInitScript(probe);
      await page.goto(`${app.url}/`);
      await page.waitForFunction(() => window.__probe.fadeAt !== null, null, { timeout: 15_000 });
      const seen = await page.evaluate(() => window.__probe);
      // The fade follows the first drawing by about a frame, however soon that came.
      assert.ok(seen.fadeAt - seen.drawnAt < 500, `drawn at ${seen.drawnAt} ms, fade at ${seen.fadeAt} ms`);
    } finally {
      await browser.close();
    }
  });

  it('hides itself after 4 s when the application never starts', async () => {
    const browser = await openBrowser();
    try {
      const { page } = browser;
      await page.route(/\/assets\/index-[^/]*\.js$/, (route) => route.abort());
      await page.goto(`${app.url}/`);
      const look = () =>
        page.evaluate(() => {
          const splash = document.getElementById('splash');
          return { at: performance.now(), shown: splash !== null && Number(getComputedStyle(splash).opacity) === 1 };
        });
      await page.waitForFunction(() => performance.now() >= 3000);
      const before4s = await look();
      if (before4s.at < 3900) assert.equal(before4s.shown, true, `still shown at ${before4s.at} ms`);
      await page.waitForFunction(() => performance.now() >= 4600);
      assert.equal(await page.locator('#splash').count(), 0, 'gone by 4.6 s');
      assert.equal(
        await page.locator('#app').evaluate((el) => el.childElementCount),
        0,
        'the app really did not start',
      );
    } finally {
      await browser.close();
    }
  });
});

describe('language', () => {
  let app;
  before(async () => (app = await serveApp()));
  after(() => app.close());

  const cases = [
    ['a Korean system, nothing stored', 'ko-KR', null, 'ko', 'Vellumo: 그래프, 정확한 계산, 기하'],
    [
      'a Korean system, English stored',
      'ko-KR',
      JSON.stringify({ lang: 'en' }),
      'en',
      'Vellumo: graphs, exact math and geometry',
    ],
    [
      'an English system, Korean stored',
      'en-US',
      JSON.stringify({ lang: 'ko' }),
      'ko',
      'Vellumo: 그래프, 정확한 계산, 기하',
    ],
  ];
  for (const [name, locale, raw, lang, title] of cases) {
    it(`follows ${name}`, async () => {
      const browser = await openBrowser({ locale });
      try {
        const { page } = browser;
        await seedStore(page, app.url, raw);
        await page.goto(`${app.url}/`);
        await page.locator('.line-field').first().waitFor({ timeout: 30_000 });
        assert.deepEqual(await page.evaluate(() => [document.documentElement.lang, document.title]), [lang, title]);
      } finally {
        await browser.close();
      }
    });
  }
});

describe('engine failure', () => {
  let app;
  before(async () => (app = await serveApp()));
  after(() => app.close());

  it('says why the math engine could not start, in place of the worksheet', async () => {
    const browser = await openBrowser({ locale: 'en-US' });
    try {
      const { page } = browser;
      await page.route(/\.wasm$/, (route) => route.abort());
      await page.goto(`${app.url}/`);
      const alert = page.getByRole('alert');
      await alert.waitFor({ timeout: 30_000 });
      assert.match(await alert.textContent(), /^The math engine could not start: /);
      assert.equal(await page.locator('.line-field').count(), 0);
      // The rest of the shell still works.
      await page.getByRole('button', { name: 'Switch to Korean' }).click();
      assert.match(await alert.textContent(), /^계산 엔진을 시작하지 못했습니다: /);
    } finally {
      await browser.close();
    }
  });
});
