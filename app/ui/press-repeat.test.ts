import { describe, expect, it } from 'vitest';
import { PressTracker, REPEAT_MS } from './press-repeat';

const field = {};
const other = {};

type Step = ['press', object | null, number, number, number] | ['key'];

describe('PressTracker', () => {
  const cases: { name: string; steps: Step[]; counts: number[] }[] = [
    {
      name: 'a double click',
      steps: [
        ['press', field, 10, 10, 0],
        ['press', field, 11, 12, 200],
      ],
      counts: [1, 2],
    },
    {
      name: 'a triple click',
      steps: [
        ['press', field, 10, 10, 0],
        ['press', field, 10, 10, 150],
        ['press', field, 10, 10, 300],
      ],
      counts: [1, 2, 3],
    },
    {
      name: 'a click after a key typed in between',
      steps: [['press', field, 10, 10, 0], ['key'], ['press', field, 10, 10, 100]],
      counts: [1, 1],
    },
    {
      name: 'a click back after a press elsewhere',
      steps: [
        ['press', field, 10, 10, 0],
        ['press', other, 10, 10, 100],
        ['press', field, 10, 10, 200],
      ],
      counts: [1, 1, 1],
    },
    {
      name: 'presses too far apart in time',
      steps: [
        ['press', field, 10, 10, 0],
        ['press', field, 10, 10, REPEAT_MS],
      ],
      counts: [1, 1],
    },
    {
      name: 'presses too far apart on the screen',
      steps: [
        ['press', field, 10, 10, 0],
        ['press', field, 16, 10, 100],
      ],
      counts: [1, 1],
    },
    {
      name: 'presses outside any field',
      steps: [
        ['press', null, 10, 10, 0],
        ['press', null, 10, 10, 100],
      ],
      counts: [1, 1],
    },
  ];
  it.each(cases)('$name', ({ steps, counts }) => {
    const tracker = new PressTracker();
    const seen: number[] = [];
    for (const step of steps) {
      if (step[0] === 'key') tracker.interrupt();
      else seen.push(tracker.press(step[1], step[2], step[3], step[4]));
    }
    expect(seen).toEqual(counts);
  });
});
