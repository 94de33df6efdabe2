// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { storeKeys } from '../app/ui/local-store';
import { mountPoint } from '../tests/support/mount';
import { LESSONS } from './lessons';
import { TutorialPanel } from './TutorialPanel';
import { firstOpen, forgetLesson, readDone, toggleDone } from './tutorial-state';

const lessons = LESSONS.en;
const ids = lessons.map((l) => l.id);

describe('the lessons in both languages', () => {
  it('have the same ids, steps, example lines and tools, and every text filled', () => {
    const shape = (lang: 'en' | 'ko') =>
      LESSONS[lang].map((l) => ({ id: l.id, steps: l.steps.map((s) => ({ lines: s.lines, tool: s.tool })) }));
    expect(shape('ko')).toEqual(shape('en'));
    for (const lang of ['en', 'ko'] as const) {
      for (const lesson of LESSONS[lang]) {
        expect(lesson.title, `${lang} ${lesson.id}`).toBeTruthy();
        for (const step of lesson.steps) expect(step.text, `${lang} ${lesson.id}`).toBeTruthy();
      }
    }
    expect(ids).toEqual(['typing', 'graphs', 'exact', 'names', 'tables', 'tools', 'saving']);
  });
});

describe('tutorial progress', () => {
  it.each([
    ['nothing', undefined, []],
    ['an object', { typing: true }, []],
    ['a text', 'typing', []],
    ['a list with other items', ['typing', 3, null, 'exact'], ['typing', 'exact']],
  ])('reads %s as the done list', (_name, stored, done) => {
    expect(readDone(stored)).toEqual(done);
  });

  it.each([
    ['the first lesson, with nothing done', [], 'typing'],
    ['the first lesson not done', ['typing', 'graphs'], 'exact'],
    ['the first lesson, with all done', ids, 'typing'],
  ])('opens %s', (_name, done, open) => {
    expect(firstOpen(lessons, done)).toBe(open);
  });

  it.each([
    ['the next lesson not done', ['names'], 'exact', ['names', 'exact'], 'tables'],
    ['none when all later ones are done', ['tools', 'saving'], 'tables', ['tools', 'saving', 'tables'], null],
    [
      'none after the last unfinished one',
      ids.filter((id) => id !== 'graphs'),
      'graphs',
      [...ids.filter((id) => id !== 'graphs'), 'graphs'],
      null,
    ],
    ['the next one even when an earlier one is not done', [], 'saving', ['saving'], null],
  ])('marking done opens %s', (_name, done, id, after, open) => {
    expect(toggleDone(lessons, done, id)).toEqual({ done: after, open });
  });

  it('unmarking leaves the open lesson alone', () => {
    expect(toggleDone(lessons, ['exact', 'names'], 'exact')).toEqual({ done: ['names'] });
  });
});

describe('TutorialPanel', () => {
  const dom = mountPoint();
  beforeEach(() => {
    localStorage.clear();
    forgetLesson();
  });

  function draw(lang: 'en' | 'ko' = 'en') {
    const calls = { tryIt: vi.fn(), openTool: vi.fn() };
    act(() => render(<TutorialPanel lang={lang} onTry={calls.tryIt} onOpenTool={calls.openTool} />, dom.el));
    return calls;
  }
  const heads = () => [...dom.el.querySelectorAll<HTMLButtonElement>('.lesson-head')];
  const expanded = () =>
    heads()
      .filter((h) => h.getAttribute('aria-expanded') === 'true')
      .map((h) => h.id.replace('lesson-head-', ''));
  const button = (text: string) =>
    [...dom.el.querySelectorAll<HTMLButtonElement>('button')].find((b) => b.textContent === text)!;
  const progress = () => dom.el.querySelector('.tutorial-progress')?.textContent;

  it('starts on the first lesson with no progress, and a stored non-list counts as none', () => {
    localStorage.setItem(storeKeys.tutorialDone, '{"typing": true}');
    draw();
    expect(expanded()).toEqual(['typing']);
    expect(progress()).toBe('0 of 7 done');
    expect(heads()[0]!.getAttribute('aria-controls')).toBe('lesson-typing');
    expect(dom.el.querySelector('#lesson-typing')).not.toBeNull();
  });

  it('adds a step’s examples with the lesson title and opens tools', () => {
    const calls = draw();
    act(() => button('Try it').click());
    expect(calls.tryIt).toHaveBeenCalledWith(['y = 3x^2 - 2x + 1', '(1/2 + 1/3)^2'], 'Typing math');
    act(() => heads()[5]!.click());
    expect(expanded()).toEqual(['tools']);
    act(() => button('Open Geometry').click());
    expect(calls.openTool).toHaveBeenCalledWith('geo');
  });

  it('marks done, opens the next unfinished lesson, keeps it over a reopened panel and starts over', () => {
    localStorage.setItem(storeKeys.tutorialDone, JSON.stringify(['names']));
    draw('ko');
    expect(expanded()).toEqual(['typing']);
    act(() => heads()[2]!.click());
    act(() => button('완료로 표시').click());
    expect(expanded()).toEqual(['tables']);
    expect(JSON.parse(localStorage.getItem(storeKeys.tutorialDone)!)).toEqual(['names', 'exact']);
    expect(progress()).toBe('7개 중 2개 완료처음부터');
    expect(heads()[2]!.textContent).toBe('✓정확한 계산완료');

    // Closing the open lesson is remembered too.
    act(() => heads()[4]!.click());
    expect(expanded()).toEqual([]);
    render(null, dom.el);
    draw('ko');
    expect(expanded()).toEqual([]);

    act(() => button('처음부터').click());
    expect(expanded()).toEqual(['typing']);
    expect(progress()).toBe('7개 중 0개 완료');
    expect(JSON.parse(localStorage.getItem(storeKeys.tutorialDone)!)).toEqual([]);
  });

  it('leaves no lesson open once the last unfinished one is done', () => {
    localStorage.setItem(storeKeys.tutorialDone, JSON.stringify(ids.slice(1)));
    draw();
    expect(expanded()).toEqual(['typing']);
    act(() => button('Mark as done').click());
    expect(expanded()).toEqual([]);
    expect(progress()).toBe('7 of 7 doneStart over');
  });
});
