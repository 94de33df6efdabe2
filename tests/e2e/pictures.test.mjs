// Pictures under the graph in Chromium under the app's policy: an image file is
// imported through the Add menu, placed on the graph, moved by dragging, resized
// from its row's Width field, and still there after a reload.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { deflateSync } from 'node:zlib';
import { appInBrowser } from './helpers.mjs';

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

/** A solid red RGB PNG of w × h pixels. */
function redPng(w, h) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr[8] = 8;
  ihdr[9] = 2;
  const rows = [];
  for (let y = 0; y < h; y++) {
    rows.push(Buffer.from([0]));
    for (let x = 0; x < w; x++) rows.push(Buffer.from([220, 20, 20]));
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', deflateSync(Buffer.concat(rows))),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

/** Red pixels on the graph canvas: only the picture is that colour. */
function redPixels() {
  const canvas = document.querySelector('.graph-canvas');
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  let n = 0;
  for (let i = 0; i < data.length; i += 4) if (data[i] > 200 && data[i + 1] < 60 && data[i + 2] < 60) n++;
  return n;
}

const rows = (page) => page.getByRole('list', { name: 'Image' });
const fieldOf = (page, label) => rows(page).getByLabel(label, { exact: true });

describe('pictures under the graph', () => {
  const env = appInBrowser(before, after);

  it('imports, places, moves, resizes and keeps a picture', async () => {
    const { page, errors } = env.browser;
    await page.goto(`${env.app.url}/seed`);
    await page.evaluate(() => localStorage.clear());
    await page.goto(`${env.app.url}/`);
    await page.locator('.line-field[aria-label="Line 1"]').waitFor({ timeout: 30_000 });
    await page.waitForFunction(() => document.querySelector('.graph-canvas')?.width > 0);

    // The Add menu's Image item opens the file chooser; a 40 × 20 PNG is chosen.
    await page.getByRole('button', { name: 'Add a table, note or folder' }).click();
    const chooser = page.waitForEvent('filechooser');
    await page.getByRole('menuitem', { name: /Image/ }).click();
    await (await chooser).setFiles({ name: 'red.png', mimeType: 'image/png', buffer: redPng(40, 20) });

    // Placed at the view centre, 60 % of the visible width or height: the stage decides which.
    await rows(page).waitFor({ timeout: 10_000 });
    assert.equal(await fieldOf(page, 'Centre').inputValue(), '(0, 0)');
    const box = await page.locator('.graph-canvas-box').boundingBox();
    const expectedW = Math.min(0.6 * (box.width / 40), 0.6 * (box.height / 40) * 2);
    assert.ok(Math.abs(Number(await fieldOf(page, 'Width').inputValue()) - expectedW) < 0.01);
    await page.waitForFunction(redPixels);
    assert.equal(await rows(page).getByText('red.png').count(), 1);

    // Dragging inside the selected picture moves it by the pointer's offset (40 px per unit).
    const cx = box.x + box.width / 2;
    const cy = box.y + box.height / 2;
    await page.mouse.move(cx, cy);
    await page.mouse.down();
    await page.mouse.move(cx + 40, cy + 20, { steps: 5 });
    await page.mouse.move(cx + 80, cy - 40, { steps: 5 });
    await page.mouse.up();
    assert.equal(await fieldOf(page, 'Centre').inputValue(), '(2, 1)');

    // A typed width changes the picture's frame on the graph (6 units = 240 px).
    await fieldOf(page, 'Width').fill('6');
    await fieldOf(page, 'Width').press('Enter');
    await page.locator('.picture-frame[width="240"]').waitFor({ timeout: 5_000 });
    // An invalid text leaves the picture as it was and marks the field.
    await fieldOf(page, 'Height').fill('-1');
    await fieldOf(page, 'Height').press('Enter');
    assert.equal(await fieldOf(page, 'Height').getAttribute('aria-invalid'), 'true');
    await fieldOf(page, 'Height').press('Escape');
    assert.equal(await fieldOf(page, 'Height').getAttribute('aria-invalid'), 'false');

    // The top handle turns the picture: pulled to the left of the centre, with Shift snapping to 15°, a quarter turn.
    const turn = await page.locator('.picture-turn').boundingBox();
    const centre = { x: cx + 80, y: cy - 40 };
    await page.mouse.move(turn.x + turn.width / 2, turn.y + turn.height / 2);
    await page.mouse.down();
    await page.keyboard.down('Shift');
    await page.mouse.move(centre.x - 60, centre.y - 60, { steps: 4 });
    await page.mouse.move(centre.x - 120, centre.y + 3, { steps: 4 });
    await page.mouse.up();
    await page.keyboard.up('Shift');
    assert.equal(await fieldOf(page, 'Angle').inputValue(), '1.571 rad');

    await page.waitForTimeout(400);
    await page.reload();
    await rows(page).waitFor({ timeout: 30_000 });
    assert.equal(await fieldOf(page, 'Centre').inputValue(), '(2, 1)');
    assert.equal(await fieldOf(page, 'Width').inputValue(), '6');
    assert.equal(await fieldOf(page, 'Angle').inputValue(), '1.571 rad');
    await page.waitForFunction(redPixels);

    // An image file dropped on the stage is placed where it was dropped, and selected.
    const png = redPng(10, 10).toString('base64');
    await page.evaluate(
      ({ data, x, y }) => {
        const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
        const transfer = new DataTransfer();
        transfer.items.add(new File([bytes], 'dropped.png', { type: 'image/png' }));
        const stage = document.querySelector('.graph-canvas-box');
        for (const type of ['dragenter', 'dragover', 'drop']) {
          stage.dispatchEvent(
            new DragEvent(type, { dataTransfer: transfer, clientX: x, clientY: y, bubbles: true, cancelable: true }),
          );
        }
      },
      { data: png, x: cx - 120, y: cy + 80 },
    );
    await rows(page).getByText('dropped.png').waitFor({ timeout: 5_000 });
    const dropped = rows(page).locator('li').filter({ hasText: 'dropped.png' });
    // Within a pixel: the stage's centre may fall between two pixels.
    const [dx, dy] = (await dropped.getByLabel('Centre', { exact: true }).inputValue())
      .replace(/[()]/g, '')
      .replaceAll('\u2212', '-')
      .split(', ')
      .map(Number);
    assert.ok(Math.abs(dx + 3) <= 1 / 40 && Math.abs(dy + 2) <= 1 / 40, `dropped at (${dx}, ${dy})`);
    assert.equal(await dropped.getAttribute('aria-current'), 'true');
    await dropped.getByRole('button', { name: 'Delete image' }).click();

    // A large image is stored with its longest side at 1600 px.
    await page.getByRole('button', { name: 'Add a table, note or folder' }).click();
    const bigChooser = page.waitForEvent('filechooser');
    await page.getByRole('menuitem', { name: /Image/ }).click();
    await (await bigChooser).setFiles({ name: 'big.png', mimeType: 'image/png', buffer: redPng(2000, 1000) });
    await rows(page).getByText('big.png').waitFor({ timeout: 10_000 });
    await page.waitForFunction(() => (localStorage.getItem('vellumo.graph.pictures') ?? '').includes('"big.png"'));
    const size = await page.evaluate(async () => {
      const big = JSON.parse(localStorage.getItem('vellumo.graph.pictures')).find((p) => p.name === 'big.png');
      const img = new Image();
      img.src = big.src;
      await img.decode();
      return [img.naturalWidth, img.naturalHeight];
    });
    assert.deepEqual(size, [1600, 800]);
    await rows(page).locator('li').filter({ hasText: 'big.png' }).getByRole('button', { name: 'Delete image' }).click();

    // Deleting from the row removes it from the graph and the store.
    await rows(page).getByRole('button', { name: 'Delete image' }).click();
    await page.waitForFunction(() => !document.querySelector('.picture-rows'));
    // On a timeout, say what was left: the stored pictures, the red count and any notice.
    await page.waitForFunction(`(${redPixels.toString()})() === 0`, null, { timeout: 30_000 }).catch(async (error) => {
      const left = await page.evaluate(
        `({ stored: localStorage.getItem('vellumo.graph.pictures')?.slice(0, 200), red: (${redPixels.toString()})(),` +
          ` notice: document.querySelector('.notice-text')?.textContent ?? null })`,
      );
      throw new Error(
        `the canvas kept the deleted picture: ${JSON.stringify(left)}, errors ${JSON.stringify(errors)}`,
        {
          cause: error,
        },
      );
    });
    await page.waitForFunction(() => localStorage.getItem('vellumo.graph.pictures') === '[]');
    assert.deepEqual(errors, []);
  });
});
