// Projects in Chromium under the app's policy, driven by the accessible names of the controls:
// save and autosave over a reload, switching projects, export, delete and import of the file,
// share links opened in a new page, and a project store that refuses to save.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, beforeEach, describe, it } from 'node:test';
import { openBrowser, serveApp } from './helpers.mjs';

const fields = (page) => page.locator('.line-field');
const texts = (page) => fields(page).evaluateAll((els) => els.map((el) => el.dataset.text ?? el.value));

async function ready(page) {
  await page.locator('math-field.line-field').first().waitFor({ timeout: 30_000 });
  await page.locator('#splash').waitFor({ state: 'detached', timeout: 10_000 });
}

async function start(page, url) {
  await page.goto(`${url}/seed-the-store`);
  await page.evaluate(async () => {
    localStorage.clear();
    await new Promise((done) => {
      const req = indexedDB.deleteDatabase('vellumo');
      req.onsuccess = req.onerror = req.onblocked = () => done();
    });
  });
  await page.goto(`${url}/`);
  await ready(page);
}

async function typeInto(page, n, text) {
  await fields(page)
    .nth(n - 1)
    .click();
  await page.waitForFunction((i) => document.activeElement === document.querySelectorAll('.line-field')[i], n - 1);
  await page.keyboard.type(text);
}

// The tool switch and the top bar's icon button are both named Projects and do the same.
const openBrowserTool = (page) => page.getByRole('button', { name: 'Projects', exact: true }).last().click();
const graphTool = (page) =>
  page
    .getByRole('radio', { name: 'Graph' })
    .or(page.getByRole('button', { name: 'Graph', exact: true }))
    .first()
    .click();
const notice = (page) => page.locator('.notice');
const status = (page) => page.locator('.projects-status');

async function storedProjects(page) {
  return page.evaluate(
    () =>
      new Promise((done, fail) => {
        const req = indexedDB.open('vellumo', 1);
        req.onerror = () => fail(req.error);
        req.onsuccess = () => {
          const all = req.result.transaction('projects').objectStore('projects').getAll();
          all.onsuccess = () => {
            req.result.close();
            done(all.result.map((p) => ({ name: p.name, lines: p.lines.map((l) => l.source), thumb: typeof p.thumb })));
          };
        };
      }),
  );
}

describe('projects', () => {
  let app;
  let browser;
  let scratch;
  before(async () => {
    app = await serveApp();
    browser = await openBrowser({ locale: 'en-US', colorScheme: 'light', acceptDownloads: true });
    scratch = mkdtempSync(join(tmpdir(), 'vellumo-projects-'));
  });
  after(async () => {
    await browser.close();
    await app.close();
    rmSync(scratch, { recursive: true, force: true });
  });
  beforeEach(() => browser.errors.splice(0));

  it('saves a named project, autosaves an edit and finds it after a reload', async () => {
    const { page, errors } = browser;
    await start(page, app.url);
    await typeInto(page, 1, 'a=3');
    await openBrowserTool(page);
    await page.getByLabel('Project name').fill('Plan');
    assert.equal(await status(page).textContent(), 'Not saved yet');
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    await notice(page).getByText('Saved “Plan”').waitFor();
    assert.equal(await status(page).textContent(), 'All changes saved');
    await page.getByRole('button', { name: 'Open: Plan' }).waitFor();

    // An edit in the graph saves itself about 1.2 s later, once the 2 s after start have passed.
    await page.waitForFunction(() => performance.now() > 2100);
    await graphTool(page);
    await typeInto(page, 1, '+1');
    const projectButton = page.locator('.project-button');
    assert.equal(await projectButton.getAttribute('title'), 'Projects: Plan');
    await projectButton.getByText('Saving…').waitFor();
    await page.waitForFunction(() => !document.querySelector('.project-button-status'), null, { timeout: 5000 });
    assert.deepEqual(
      (await storedProjects(page)).map((p) => p.lines),
      [['a = 3 + 1']],
    );

    await page.reload();
    await ready(page);
    assert.deepEqual(await texts(page), ['a = 3 + 1']);
    assert.equal((await page.locator('.project-button').textContent()).trim(), 'Plan');
    assert.deepEqual(errors, []);
  });

  it('switches between two projects and asks before dropping unsaved work', async () => {
    const { page, errors } = browser;
    await start(page, app.url);
    await typeInto(page, 1, 'first=1');
    await openBrowserTool(page);
    await page.getByLabel('Project name').fill('One');
    await page.keyboard.press('Control+s');
    await notice(page).getByText('Saved “One”').waitFor();

    await page.getByRole('button', { name: 'New project' }).click();
    await notice(page).getByText('Started a new project').waitFor();
    assert.equal(await page.getByLabel('Project name').inputValue(), '');
    await graphTool(page);
    await typeInto(page, 1, 'b=2');
    await openBrowserTool(page);
    // Unsaved work without a project: opening another first asks.
    await page.getByRole('button', { name: 'Open: One' }).click();
    const ask = page
      .getByRole('alert')
      .filter({ hasText: 'This project isn’t saved. Save it before opening another?' });
    await ask.waitFor();
    await page.getByLabel('Project name').fill('Two');
    await ask.getByRole('button', { name: 'Save and open' }).click();
    await notice(page).getByText('Opened “One”').waitFor();
    assert.deepEqual(await texts(page), ['first = 1']);
    assert.deepEqual((await storedProjects(page)).map((p) => p.name).sort(), ['One', 'Two']);

    // Opening a project shows the tool it was saved in.
    assert.equal(await page.getByRole('button', { name: 'Graph', exact: true }).getAttribute('aria-pressed'), 'true');
    await openBrowserTool(page);
    await page.getByRole('button', { name: 'Open: Two' }).click();
    await notice(page).getByText('Opened “Two”').waitFor();
    assert.deepEqual(await texts(page), ['b = 2']);
    await openBrowserTool(page);
    assert.equal(await page.getByLabel('Project name').inputValue(), 'Two');
    assert.deepEqual(errors, []);
  });

  it('exports a project, deletes it and imports the file again', async () => {
    const { page, errors } = browser;
    await start(page, app.url);
    await typeInto(page, 1, 'y=x^2');
    await openBrowserTool(page);
    await page.getByLabel('Project name').fill('a/b:c?');
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    await notice(page).getByText('Saved “a/b:c?”').waitFor();

    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: 'Export file' }).click(),
    ]);
    assert.equal(download.suggestedFilename(), 'a-b-c-.vellumo');
    const path = join(scratch, download.suggestedFilename());
    await download.saveAs(path);
    const file = JSON.parse(readFileSync(path, 'utf8'));
    assert.equal(file.format, 'vellumo-project');
    assert.deepEqual(file.lines, [{ source: 'y = x^2' }]);
    assert.match(file.thumb, /^data:image\/jpeg;base64,/);

    await page.getByRole('button', { name: 'More for a/b:c?' }).click();
    await page.getByRole('menuitem', { name: 'Delete' }).click();
    await page.getByRole('menuitem', { name: 'Delete for good?' }).click();
    await page.getByText('No saved projects yet. Name this one and press Save.').waitFor();
    assert.equal(await status(page).textContent(), 'Not saved yet');

    await page.getByTestId('project-file').setInputFiles(path);
    await notice(page).getByText('Opened “a/b:c?”').waitFor();
    assert.deepEqual(
      (await storedProjects(page)).map((p) => p.name),
      ['a/b:c?'],
    );

    // A file dropped on the browser is imported as well, under a name of its own.
    const bytes = [...readFileSync(path)];
    await page.evaluate((data) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(data)], 'dropped.vellumo', { type: 'application/json' }));
      const target = document.querySelector('.projects-tool');
      target.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      target.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, bytes);
    await notice(page).getByText('Opened “a/b:c? (2)”').waitFor();
    assert.deepEqual((await storedProjects(page)).map((p) => p.name).sort(), ['a/b:c?', 'a/b:c? (2)']);

    // A file that is not a project changes nothing.
    const bad = join(scratch, 'bad.json');
    writeFileSync(bad, '{"format":"something"}');
    await page.getByTestId('project-file').setInputFiles(bad);
    await notice(page).getByText('That file isn’t a graph saved from this calculator.').waitFor();
    assert.equal((await storedProjects(page)).length, 2);
    assert.deepEqual(await texts(page), ['y = x^2']);
    assert.deepEqual(errors, []);
  });

  it('opens a share link in a new page and brings back the worksheet it replaced', async () => {
    const { page, errors } = browser;
    await start(page, app.url);
    await typeInto(page, 1, 'k=5');
    await page.getByRole('button', { name: 'Share' }).click();
    await notice(page).getByText('Link copied. Anyone with it sees this worksheet.').waitFor();
    await browser.context.grantPermissions(['clipboard-read'], { origin: app.url });
    const shared = await page.evaluate(() => navigator.clipboard.readText());
    assert.match(shared, /#w=z[A-Za-z0-9_-]+$/);

    const other = await browser.context.newPage();
    await other.goto(`${app.url}/`);
    await ready(other);
    // The page opens on the worksheet the first page left; its line is replaced by one of its own.
    assert.deepEqual(await texts(other), ['k = 5']);
    await fields(other).first().click();
    await other.keyboard.press('Control+a');
    await other.keyboard.type('q=7');
    await other.goto(shared);
    await other.getByText('You opened a shared worksheet.').waitFor();
    assert.deepEqual(await texts(other), ['k = 5']);
    assert.equal(new URL(other.url()).hash, '');
    await other.getByRole('button', { name: 'Bring back my worksheet' }).click();
    await other.waitForFunction(
      () => [...document.querySelectorAll('.line-field')].map((el) => el.dataset.text ?? el.value).join() === 'q = 7',
    );

    // A fragment with a character outside the alphabet is no link, and a DEFLATE bomb or a cut
    // stream is ignored: the worksheet stays.
    const links = JSON.parse(readFileSync(new URL('../fixtures/projects/links.json', import.meta.url), 'utf8'));
    for (const name of ['a DEFLATE bomb past the cap', 'truncated DEFLATE']) {
      await other.goto(`${app.url}/#w=${links.find((c) => c.case === name).code}`);
      await other.waitForFunction(() => location.hash === '');
      assert.deepEqual(await texts(other), ['q = 7'], name);
    }
    await other.goto(`${app.url}/#w=ab+c`);
    await ready(other);
    assert.deepEqual(await texts(other), ['q = 7']);
    assert.equal(await other.getByText('You opened a shared worksheet.').count(), 0);
    await other.close();
    assert.deepEqual(errors, []);
  });

  it('says so when the browser refuses to save, keeps the work and saves on the next try', async () => {
    const { page, errors } = browser;
    await start(page, app.url);
    await typeInto(page, 1, 'z=9');
    await openBrowserTool(page);
    await page.getByLabel('Project name').fill('Fragile');
    await page.evaluate(() => {
      const put = IDBObjectStore.prototype.put;
      window.__restorePut = () => (IDBObjectStore.prototype.put = put);
      IDBObjectStore.prototype.put = function () {
        throw new DOMException('refused', 'QuotaExceededError');
      };
    });
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    await status(page).getByText('Could not save in this browser. Export a file to keep it.').waitFor();
    await page.evaluate(() => window.__restorePut());
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    await notice(page).getByText('Saved “Fragile”').waitFor();
    assert.deepEqual(
      (await storedProjects(page)).map((p) => p.lines),
      [['z = 9']],
    );
    assert.deepEqual(errors, []);
  });
});
