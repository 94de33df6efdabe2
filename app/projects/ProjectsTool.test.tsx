// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { describe, expect, it, vi } from 'vitest';
import { mountPoint } from '../../tests/support/mount';
import type { ToolProps } from '../ui/tool';
import { ProjectsTool } from './ProjectsTool';
import type { Project } from './record';
import { ProjectsContext, type ProjectsApi } from './use-projects';

const dom = mountPoint();

const project = (id: string, name: string, updated: number): Project => ({
  id,
  name,
  created: 1,
  updated,
  lines: [{ source: 'y = x' }],
  geo: null,
  pictures: [],
  figure: {},
  tool: 'graph',
});

function api(projects: Project[], over: Partial<ProjectsApi> = {}): ProjectsApi {
  return {
    lang: 'en',
    name: '',
    setName: vi.fn(),
    status: 'unsaved',
    currentId: null,
    listVersion: 0,
    store: { list: async () => projects, get: async () => undefined, put: async () => {}, delete: async () => {} },
    list: async () => projects,
    save: vi.fn(async () => null),
    unsavedWork: () => false,
    open: vi.fn(async () => {}),
    startNew: vi.fn(async () => {}),
    exportCurrent: vi.fn(async () => {}),
    exportRecord: vi.fn(async () => {}),
    importFile: vi.fn(async () => {}),
    renameStored: vi.fn(async () => {}),
    duplicate: vi.fn(async () => {}),
    remove: vi.fn(async () => {}),
    notify: vi.fn(),
    ...over,
  };
}

async function show(value: ProjectsApi) {
  // A fresh browser each time: it lists the projects when it opens.
  await act(async () => render(null, dom.el));
  await act(async () => {
    render(
      <ProjectsContext.Provider value={value}>
        <ProjectsTool {...({ lang: 'en' } as ToolProps)} />
      </ProjectsContext.Provider>,
      dom.el,
    );
  });
  await act(async () => {});
}

const buttonNamed = (name: string) =>
  [...dom.el.querySelectorAll('button')].find(
    (b) => (b.getAttribute('aria-label') ?? b.textContent ?? '').trim() === name,
  ) as HTMLButtonElement | undefined;

describe('the project browser', () => {
  it('offers a search only above three projects and filters names regardless of case', async () => {
    await show(api([project('a', 'Plan', 3), project('b', 'Other', 2), project('c', 'plans B', 1)]));
    expect(dom.el.querySelector('input[type="search"]')).toBeNull();
    await show(
      api([project('a', 'Plan', 4), project('b', 'Other', 3), project('c', 'plans B', 2), project('d', 'Last', 1)]),
    );
    const search = dom.el.querySelector<HTMLInputElement>('input[type="search"]')!;
    await act(async () => {
      search.value = 'PLAN';
      search.dispatchEvent(new Event('input', { bubbles: true }));
    });
    expect([...dom.el.querySelectorAll('.project-name')].map((n) => n.textContent)).toEqual(['Plan', 'plans B']);
    await act(async () => {
      search.value = 'zzz';
      search.dispatchEvent(new Event('input', { bubbles: true }));
    });
    expect(dom.el.textContent).toContain('No project matches that.');
  });

  it('shows the current project by its live name, and the empty list its hint', async () => {
    await show(api([project('a', 'Stored name', 1)], { currentId: 'a', name: 'Typed name' }));
    expect(buttonNamed('Open: Typed name')).toBeDefined();
    expect(dom.el.textContent).toContain('Open now');
    await show(api([]));
    expect(dom.el.textContent).toContain('No saved projects yet. Name this one and press Save.');
  });

  it('deletes only after the second press', async () => {
    const value = api([project('a', 'Plan', 1)]);
    await show(value);
    await act(async () => buttonNamed('More for Plan')!.click());
    await act(async () => buttonNamed('Delete')!.click());
    expect(value.remove).not.toHaveBeenCalled();
    await act(async () => buttonNamed('Delete for good?')!.click());
    expect(value.remove).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['Enter commits once', 'Enter', [['New name']]],
    ['Escape cancels', 'Escape', []],
  ])('renames in place: %s', async (_name, key, calls) => {
    const value = api([project('a', 'Plan', 1)]);
    await show(value);
    await act(async () => buttonNamed('More for Plan')!.click());
    await act(async () => buttonNamed('Rename')!.click());
    const field = dom.el.querySelector<HTMLInputElement>('.project-rename')!;
    await act(async () => {
      field.value = 'New name';
      field.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await act(async () => {
      field.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true }));
      // The field leaves the page, which blurs it: that must not commit again.
      field.dispatchEvent(new FocusEvent('blur'));
    });
    expect(vi.mocked(value.renameStored).mock.calls.map((c) => [c[1]])).toEqual(calls);
    expect(dom.el.querySelector('.project-rename')).toBeNull();
  });

  it('asks before replacing unsaved work and does what the answer says', async () => {
    const value = api([project('a', 'Plan', 1)], { unsavedWork: () => true });
    await show(value);
    await act(async () => buttonNamed('Open: Plan')!.click());
    expect(dom.el.querySelector('[role="alert"]')?.textContent).toContain(
      'This project isn’t saved. Save it before opening another?',
    );
    await act(async () => buttonNamed('Cancel')!.click());
    expect(dom.el.querySelector('[role="alert"]')).toBeNull();
    expect(value.open).not.toHaveBeenCalled();
    await act(async () => buttonNamed('Open: Plan')!.click());
    await act(async () => buttonNamed('Save and open')!.click());
    expect(vi.mocked(value.open).mock.calls[0]?.[1]).toBe(true);
    await act(async () => buttonNamed('New project')!.click());
    await act(async () => buttonNamed('Open without saving')!.click());
    expect(vi.mocked(value.startNew).mock.calls[0]?.[0]).toBe(false);
  });
});
