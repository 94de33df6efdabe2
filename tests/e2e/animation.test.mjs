// The graph's animation exports in Chromium under the app's policy: a GIF of a slider
// sweep made by the core's encoder and read back frame by frame by Pillow, and a video
// recorded by the browser that ffprobe reads; the slider's line is left as it was.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { openBrowser, serveApp } from './helpers.mjs';

const hasPil = spawnSync('/usr/bin/python3', ['-c', 'import PIL']).status === 0;
const hasFfprobe = spawnSync('ffprobe', ['-version']).status === 0;

// Every frame decoded by Pillow: count, size, loop, delay, and how many frames differ from the first.
const READ_GIF = `
import json, sys
from PIL import Image, ImageChops
im = Image.open(sys.argv[1])
first = im.convert('RGB')
frames, delays, changed = 0, set(), 0
try:
    while True:
        frames += 1
        delays.add(im.info.get('duration'))
        if ImageChops.difference(im.convert('RGB'), first).getbbox():
            changed += 1
        im.seek(im.tell() + 1)
except EOFError:
    pass
print(json.dumps({'frames': frames, 'size': list(im.size), 'loop': im.info.get('loop'), 'delays': sorted(d for d in delays if d is not None), 'changed': changed}))
`;

async function typeLine(page, index, text) {
  const field = page.locator('.line-field').nth(index);
  await field.click();
  await page.keyboard.type(text);
}

const storedLines = (page) =>
  page.evaluate(() => (JSON.parse(localStorage.getItem('calculator.v1') ?? '{}').lines ?? []).map((l) => l.source));

describe('animation exports', () => {
  let app;
  let browser;
  let scratch;
  before(async () => {
    app = await serveApp();
    browser = await openBrowser();
    scratch = mkdtempSync(join(tmpdir(), 'vellumo-animation-'));
  });
  after(async () => {
    await browser.close();
    await app.close();
    if (!process.env.VELLUMO_KEEP_FILES) rmSync(scratch, { recursive: true, force: true });
  });

  it('makes a looping GIF of the slider going up and back, and puts the slider back', async () => {
    const { page, errors } = browser;
    await page.setViewportSize({ width: 1400, height: 900 });
    await page.goto(`${app.url}/`);
    await page.locator('.line-field').first().waitFor({ timeout: 30_000 });
    await typeLine(page, 0, 'a=2');
    await page.keyboard.press('Enter');
    await typeLine(page, 1, 'y=sin(a*x)');
    await page.waitForFunction(
      () => (JSON.parse(localStorage.getItem('calculator.v1') ?? '{}').lines ?? []).length >= 2,
      null,
      {
        timeout: 10_000,
      },
    );
    const before = await storedLines(page);

    const panel = page.locator('.graph-info-animation');
    await panel.getByRole('button', { name: 'GIF', exact: true }).waitFor({ timeout: 10_000 });
    const [download] = await Promise.all([
      page.waitForEvent('download', { timeout: 60_000 }),
      panel.getByRole('button', { name: 'GIF', exact: true }).click(),
    ]);
    assert.equal(download.suggestedFilename(), 'graph-a.gif');
    const path = join(scratch, 'graph-a.gif');
    await download.saveAs(path);
    const bytes = readFileSync(path);
    assert.equal(bytes.subarray(0, 6).toString('latin1'), 'GIF89a');
    assert.ok(bytes.includes(Buffer.from('NETSCAPE2.0', 'latin1')), 'the GIF loops');
    // The status is gone and the buttons work again once the file is out.
    await page.waitForFunction(() => !document.querySelector('.graph-info-animate button:disabled'), null, {
      timeout: 10_000,
    });

    const stage = await page.locator('.graph-canvas-box').boundingBox();
    const width = Math.round(stage.width);
    if (hasPil) {
      const read = spawnSync('/usr/bin/python3', ['-c', READ_GIF, path], { encoding: 'utf8' });
      assert.equal(read.status, 0, read.stderr);
      const gif = JSON.parse(read.stdout);
      assert.equal(gif.frames, 60, '31 slider values up and back');
      assert.equal(gif.loop, 0, 'loops forever');
      assert.deepEqual(gif.delays, [60]);
      const k = Math.min(1, 720 / width);
      assert.equal(gif.size[0], Math.round(width * k));
      assert.ok(gif.size[0] <= 720);
      assert.ok(gif.changed >= 50, `the curve moves between frames (${gif.changed} of 59 differ from the first)`);
    }
    assert.deepEqual(await storedLines(page), before);
    assert.deepEqual(errors, []);
  });

  it('records a video of about six seconds where the browser can', async (t) => {
    const { page, errors } = browser;
    const panel = page.locator('.graph-info-animation');
    const video = panel.getByRole('button', { name: 'Video', exact: true });
    if ((await video.count()) === 0) {
      t.skip('this browser has no media recorder');
      return;
    }
    const [download] = await Promise.all([page.waitForEvent('download', { timeout: 60_000 }), video.click()]);
    const name = download.suggestedFilename();
    assert.match(name, /^graph-a\.(mp4|webm)$/);
    const path = join(scratch, name);
    await download.saveAs(path);
    if (hasFfprobe) {
      const probe = spawnSync(
        'ffprobe',
        ['-v', 'error', '-count_frames', '-show_entries', 'stream=nb_read_frames:format=duration', '-of', 'json', path],
        {
          encoding: 'utf8',
        },
      );
      assert.equal(probe.status, 0, probe.stderr);
      const info = JSON.parse(probe.stdout);
      const frames = Number(info.streams?.[0]?.nb_read_frames);
      // A recorded WebM often carries no duration; the frames at 30 per second tell it.
      const seconds = Number.isFinite(Number(info.format?.duration)) ? Number(info.format.duration) : frames / 30;
      assert.ok(seconds > 5 && seconds < 7.5, `about 6 s, got ${seconds} s (${frames} frames)`);
    }
    assert.deepEqual(errors, []);
  });
});
