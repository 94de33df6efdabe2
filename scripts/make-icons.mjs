// Renders the PNG icons from the SVG mark with Chromium. Run by hand after changing the mark:
//   node scripts/make-icons.mjs
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchContext } from './chromium.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const rounded = readFileSync(resolve(root, 'assets/mark.svg'), 'utf8');
const full = readFileSync(resolve(root, 'assets/mark-full.svg'), 'utf8');

// Host icons keep the rounded tile; web icons that platforms mask or round themselves are full-bleed.
const icons = [
  { svg: rounded, size: 32, out: 'assets/icons/32x32.png' },
  { svg: rounded, size: 128, out: 'assets/icons/128x128.png' },
  { svg: rounded, size: 256, out: 'assets/icons/128x128@2x.png' },
  { svg: full, size: 180, out: 'assets/public/icons/icon-180.png' },
  { svg: rounded, size: 192, out: 'assets/public/icons/icon-192.png' },
  { svg: full, size: 512, out: 'assets/public/icons/icon-512.png' },
];

const browser = await launchContext({ viewport: { width: 512, height: 512 } });
try {
  const page = await browser.context.newPage();
  for (const { svg, size, out } of icons) {
    const sized = svg.replace('<svg ', `<svg width="${size}" height="${size}" `);
    await page.setViewportSize({ width: size, height: size });
    await page.setContent(`<html><body style="margin:0;background:transparent">${sized}</body></html>`);
    const png = await page.screenshot({ omitBackground: true, clip: { x: 0, y: 0, width: size, height: size } });
    mkdirSync(dirname(resolve(root, out)), { recursive: true });
    writeFileSync(resolve(root, out), png);
    console.log(`${out} ${size}x${size}`);
  }
} finally {
  await browser.close();
}
