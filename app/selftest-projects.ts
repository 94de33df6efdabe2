// Projects self-test: inside the running app, adds a line, saves with Ctrl+S, exports the
// project file through the one saving path (the host's save_file, whose test answer the host
// run checks), and presses Share, which under the host must offer a file and leave the
// clipboard alone. Run when the address carries `selftest=projects`.
import { hostBridge } from './ui/host-bridge';
import { describeError, publishSelfTest } from './self-test';

export interface ProjectsSelfTestResult {
  ok: boolean;
  host: boolean;
  checks: Record<string, { ok: boolean; detail: string }>;
}

const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

async function until<T>(what: string, probe: () => T | null | undefined | false, ms = 60_000): Promise<T> {
  const end = Date.now() + ms;
  for (;;) {
    const found = probe();
    if (found) return found;
    if (Date.now() > end)
      throw new Error(
        `timed out waiting for ${what}; the page shows: ${document.body.innerText.replace(/\s+/g, ' ').slice(0, 300)}`,
      );
    await sleep(50);
  }
}

const noticeText = () => document.querySelector('.notice-text')?.textContent ?? '';

function button(name: string, scope: ParentNode = document): HTMLButtonElement | null {
  for (const b of scope.querySelectorAll<HTMLButtonElement>('button')) {
    if (b.closest('[hidden]')) continue;
    if ((b.getAttribute('aria-label') ?? b.textContent ?? '').trim() === name) return b;
  }
  return null;
}

function storedProjects(): Promise<{ name: string; lines: unknown[] }[]> {
  return new Promise((done, fail) => {
    const req = indexedDB.open('vellumo', 1);
    req.onerror = () => fail(req.error);
    req.onsuccess = () => {
      const all = req.result.transaction('projects').objectStore('projects').getAll();
      all.onsuccess = () => {
        req.result.close();
        done(all.result as { name: string; lines: unknown[] }[]);
      };
      all.onerror = () => fail(all.error);
    };
  });
}

export async function runProjectsSelfTest(): Promise<ProjectsSelfTestResult> {
  const checks: ProjectsSelfTestResult['checks'] = {};
  const check = async (name: string, run: () => Promise<string>) => {
    try {
      checks[name] = { ok: true, detail: await run() };
    } catch (error) {
      checks[name] = { ok: false, detail: describeError(error) };
    }
  };

  await check('save', async () => {
    const example = await until('an example line to add', () =>
      document.querySelector<HTMLButtonElement>('button.example'),
    );
    const text = example.textContent ?? '';
    example.click();
    await sleep(300);
    window.dispatchEvent(
      new KeyboardEvent('keydown', { key: 's', code: 'KeyS', ctrlKey: true, bubbles: true, cancelable: true }),
    );
    await until('the saved notice', () => noticeText() === 'Saved “Untitled”');
    const stored = await storedProjects();
    if (stored.length !== 1 || stored[0]!.lines.length !== 1)
      throw new Error(`stored ${JSON.stringify(stored.map((p) => [p.name, p.lines.length]))}`);
    return `Ctrl+S stored “${stored[0]!.name}” with the line ${text}`;
  });

  await check('export', async () => {
    const projects = await until('the Projects button', () => button('Projects'));
    projects.click();
    const exportButton = await until('Export file', () => button('Export file'));
    exportButton.click();
    await until('the export notice', () => noticeText() === 'Saved project.vellumo', 30_000);
    return 'the project file went through save_file';
  });

  await check('share', async () => {
    let touched = false;
    const clipboard = navigator.clipboard as Clipboard | undefined;
    const original = clipboard?.writeText;
    if (clipboard) clipboard.writeText = async () => void (touched = true);
    try {
      const share = await until('Share', () => button('Share'));
      share.click();
      await until(
        'the share notice',
        () => noticeText() === 'Links need the web version of this app. Save the graph as a file to send it instead.',
      );
      const asFile = await until('Save as a file', () => button('Save as a file'));
      asFile.click();
      await until('the project browser', () => document.querySelector('.tool-projects:not([hidden])'));
    } finally {
      if (clipboard && original) clipboard.writeText = original;
    }
    if (touched) throw new Error('Share wrote to the clipboard');
    return 'Share offered "Save as a file", which opened the project browser; the clipboard was not touched';
  });

  const ok = Object.values(checks).every((c) => c.ok);
  return { ok, host: hostBridge() !== undefined, checks };
}

declare global {
  interface Window {
    __vellumoProjectsSelfTest?: ProjectsSelfTestResult;
  }
}

export async function reportProjectsSelfTest(win: Window = window): Promise<ProjectsSelfTestResult> {
  const result = await runProjectsSelfTest();
  return publishSelfTest(win, '__vellumoProjectsSelfTest', result);
}
