import { describe, expect, it } from 'vitest';
import { DEFAULT_GRAPH_CHECKS, graphSelfTestPlan, parsePair, plainLine } from './selftest-graph';
import { keyFor } from './selftest-driver';

describe('graphSelfTestPlan', () => {
  it.each([
    ['?selftest=graph', { checks: [...DEFAULT_GRAPH_CHECKS], holdMs: 0 }],
    // Asked checks run in their fixed order, whatever the order asked, once each.
    ['?selftest=graph&checks=svg,exam', { checks: ['exam', 'svg'], holdMs: 0 }],
    ['?selftest=graph&checks=png,%20png,', { checks: ['png'], holdMs: 0 }],
    // the GIF runs only when asked for
    ['?selftest=graph&checks=gif,png', { checks: ['png', 'gif'], holdMs: 0 }],
    ['?selftest=graph&hold=2.5', { checks: [...DEFAULT_GRAPH_CHECKS], holdMs: 2500 }],
    ['?selftest=graph&hold=0', { checks: [...DEFAULT_GRAPH_CHECKS], holdMs: 0 }],
  ])('%s', (search, plan) => {
    expect(graphSelfTestPlan(search)).toEqual(plan);
  });

  it.each([
    ['?checks=curve,zoom', /unknown check "zoom"/],
    ['?checks=', /no check/],
    ['?checks=,', /no check/],
    ['?hold=-1', /hold must be/],
    ['?hold=61', /hold must be/],
    ['?hold=soon', /hold must be/],
    ['?hold=', /hold must be/],
    ['?hold=Infinity', /hold must be/],
  ])('refuses %s', (search, message) => {
    const plan = graphSelfTestPlan(search);
    expect(plan).toHaveProperty('error');
    expect((plan as { error: string }).error).toMatch(message);
  });
});

describe('keyFor', () => {
  it.each([
    ['y', { key: 'y', code: 'KeyY', shiftKey: false }],
    ['A', { key: 'A', code: 'KeyA', shiftKey: true }],
    ['7', { key: '7', code: 'Digit7', shiftKey: false }],
    ['^', { key: '^', code: 'Digit6', shiftKey: true }],
    ['(', { key: '(', code: 'Digit9', shiftKey: true }],
    [')', { key: ')', code: 'Digit0', shiftKey: true }],
    [' ', { key: ' ', code: 'Space', shiftKey: false }],
    ['=', { key: '=', code: 'Equal', shiftKey: false }],
    ['+', { key: '+', code: 'Equal', shiftKey: true }],
    ['-', { key: '-', code: 'Minus', shiftKey: false }],
    [',', { key: ',', code: 'Comma', shiftKey: false }],
    ["'", { key: "'", code: 'Quote', shiftKey: false }],
  ])('%j', (ch, init) => {
    expect(keyFor(ch)).toEqual(init);
  });

  it.each(['é', '가', '\n', 'ab'])('has no key for %j', (ch) => {
    expect(() => keyFor(ch)).toThrow(/no key/);
  });
});

describe('plainLine and parsePair', () => {
  it.each([
    ['let A = (3, \u22121)', 'letA=(3,-1)'],
    ['\\left(1, 2\\right)', '(1,2)'],
    [' y =  x^2 ', 'y=x^2'],
  ])('plainLine(%j)', (text, plain) => {
    expect(plainLine(text)).toBe(plain);
  });

  it.each([
    ['(2, 1)', [2, 1]],
    ['(\u22120.5, 1.006)', [-0.5, 1.006]],
    [' (0,0) ', [0, 0]],
    ['(2, 1', null],
    ['(a, 1)', null],
    ['(1, 2, 3)', null],
    ['', null],
  ])('parsePair(%j)', (text, pair) => {
    expect(parsePair(text)).toEqual(pair);
  });
});
