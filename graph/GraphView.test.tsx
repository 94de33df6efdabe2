// @vitest-environment happy-dom
// The graph view builds one scene per change of what it draws, never for a drawing that changed
// nothing it draws, and frees the core's copy of every scene it no longer shows (the last one
// when the view goes).
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { mountPoint } from '../tests/support/mount';
import { GraphView } from './GraphView';
import type { GraphEdits, GraphFigure, GraphPictures, GraphSource } from './graph-inputs';

const dom = mountPoint();

beforeAll(() => {
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue({
    x: 0,
    y: 0,
    left: 0,
    top: 0,
    right: 200,
    bottom: 100,
    width: 200,
    height: 100,
    toJSON: () => ({}),
  } as DOMRect);
  if (typeof ResizeObserver === 'undefined') {
    vi.stubGlobal(
      'ResizeObserver',
      class {
        observe() {}
        disconnect() {}
      },
    );
  }
});
afterAll(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

const EMPTY = [0, 0];
const META = JSON.stringify({
  width: 200,
  height: 100,
  style: 'screen',
  gridMinor: EMPTY,
  gridMajor: EMPTY,
  axes: EMPTY,
  ticks: EMPTY,
  guides: EMPTY,
  arrows: [],
  fills: [],
  curves: [],
  points: [],
  labels: [],
});

/** A core module whose scenes count their builds and frees. */
function fakeCore() {
  const log = { built: 0, live: new Set<number>() };
  const module = {
    buildScene: () => {
      const n = ++log.built;
      log.live.add(n);
      return {
        meta: () => META,
        floats: () => new Float64Array(0),
        svg: () => '',
        curveAt: () => '',
        delete: () => {
          if (!log.live.delete(n)) throw new Error(`scene ${n} freed twice`);
        },
      };
    },
    domainImage: () => null,
    pointsOfInterest: () => '[]',
    curveValue: () => Number.NaN,
    contentSamples: () => '{}',
  };
  return { module, log };
}

const edits: GraphEdits = {
  selected: null,
  onSelect: () => {},
  onInsert: () => {},
  onMovePoint: () => {},
  onAddSeed: () => {},
  onEditLine: () => {},
  onDeleteLine: () => {},
  onAddPoint: () => {},
  onTemplate: () => {},
};
const pictures: GraphPictures = { list: [], set: () => {}, selected: null, onSelect: () => {} };

describe('scenes of the graph view', () => {
  it('are built once per change of what is drawn and freed once no longer shown', () => {
    const { module, log } = fakeCore();
    const worksheet = { delete: () => {} };
    const source = (revision: unknown, sliders: { name: string }[] = []): GraphSource => ({
      worksheet,
      module,
      revision,
      graphables: [],
      seriesOf: () => undefined,
      look: () => undefined,
      swatchOf: () => undefined,
      lineNumber: () => 1,
      sourceOf: () => undefined,
      sliders,
      format: 'decimal',
    });
    const figure = (settings: GraphFigure['settings']): GraphFigure => ({ settings, onChange: () => {}, fit: null });
    const screen = figure({ style: 'screen', axisNumbers: false, curveLabels: true, axes: true });
    const errors: string[] = [];
    const draw = (src: GraphSource, fig = screen) =>
      act(() =>
        render(
          <GraphView source={src} edits={edits} figure={fig} pictures={pictures} onError={(e) => errors.push(e)} />,
          dom.el,
        ),
      );

    const steps: [string, () => void, number][] = [
      ['first drawing', () => draw(source(1)), 1],
      ['new results', () => draw(source(2)), 2],
      // The graph is drawn again (the sliders changed) with the same results: the scene stays.
      ['same results', () => draw(source(2, [{ name: 'a' }])), 2],
      ['new results again', () => draw(source(3, [{ name: 'a' }])), 3],
      ['figure options', () => draw(source(3, [{ name: 'a' }]), figure({ ...screen.settings, grid: 'polar' })), 4],
    ];
    for (const [name, step, built] of steps) {
      step();
      expect(log.built, name).toBe(built);
      expect([...log.live], name).toEqual([built]);
    }
    act(() => render(null, dom.el));
    expect(log.live.size).toBe(0);
    expect(errors).toEqual([]);
  });
});
