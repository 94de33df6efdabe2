// The shared fixtures under tests/fixtures/projects: the command line reads the same files.
import { readFileSync, writeFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { fileInputs, linkInputs } from './fixture-cases';
import { projectFromFile } from './record';
import { decodeShare } from './share';

const dir = new URL('../../tests/fixtures/projects/', import.meta.url);
const update = process.env.VELLUMO_UPDATE_FIXTURES === '1';

interface FileCase {
  case: string;
  fallback: string;
  text: string;
  expected: unknown;
}
interface LinkCase {
  case: string;
  code: string;
  expected: unknown;
}

if (update) {
  const files: FileCase[] = fileInputs.map((c) => ({ ...c, expected: projectFromFile(c.text, c.fallback) }));
  const links: LinkCase[] = linkInputs.map((c) => ({ ...c, expected: decodeShare(c.code) }));
  writeFileSync(new URL('files.json', dir), JSON.stringify(files, null, 1) + '\n');
  writeFileSync(new URL('links.json', dir), JSON.stringify(links, null, 1) + '\n');
}

const files = JSON.parse(readFileSync(new URL('files.json', dir), 'utf8')) as FileCase[];
const links = JSON.parse(readFileSync(new URL('links.json', dir), 'utf8')) as LinkCase[];

// Compared through JSON: a `__proto__` key read from a file is an own data key on both sides.
const asJson = (value: unknown) => JSON.parse(JSON.stringify(value ?? null)) as unknown;

describe('project files read as the fixtures say', () => {
  it.each(files.map((c) => [c.case, c] as const))('%s', (_name, c) => {
    expect(asJson(projectFromFile(c.text, c.fallback))).toEqual(c.expected);
  });
});

describe('share codes open as the fixtures say', () => {
  it.each(links.map((c) => [c.case, c] as const))('%s', (_name, c) => {
    expect(asJson(decodeShare(c.code))).toEqual(c.expected);
  });
});
