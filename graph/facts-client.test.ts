import { describe, expect, it } from 'vitest';
import { createNodeCore } from '../engine/core-node';
import { Worksheet, worksheetModule } from '../engine/worksheet';
import { factsModule, factsOf, valueText } from './facts-client';
import type { MeshModule } from './three/View3D';

async function sheet(lines: [string, string][]) {
  const core = await createNodeCore();
  const ws = new Worksheet(worksheetModule(core.module), { angle: 'rad', complex: false });
  ws.sync(lines.map(([id, source]) => ({ id, source })));
  return { module: core.module, ws };
}

describe('facts and meshes through the WebAssembly core', () => {
  it('finds the facts of a line once per revision, with exact values', async () => {
    const { module, ws } = await sheet([
      ['t', 'y = tan(x)'],
      ['p', 'x^2 + y^2 = 1'],
    ]);
    try {
      const fm = factsModule(module);
      expect(fm).not.toBeNull();
      const revision = {};
      const tan = factsOf(fm!, ws.raw, 't', revision);
      expect(tan.period && valueText(tan.period)).toBe('pi');
      expect(tan.excludedEvery?.start.text).toBe('pi/2');
      expect(tan.symmetry).toBe('odd');
      expect(factsOf(fm!, ws.raw, 't', revision)).toBe(tan);
      expect(factsOf(fm!, ws.raw, 't', {})).not.toBe(tan);
      // An implicit curve has no facts: the core says why.
      expect(() => factsOf(fm!, ws.raw, 'p', revision)).toThrow('y = f(x)');
    } finally {
      ws.release();
    }
  });

  it('builds 97 × 97 meshes with holes where heights are undefined', async () => {
    const { module, ws } = await sheet([
      ['s', 'z = 1/(x^2 + y^2)'],
      ['c', 'let g(z) = 1/z'],
      ['k', 'y = x'],
    ]);
    try {
      const mm = module as MeshModule;
      const colours = JSON.stringify({ base: [0.2, 0.4, 0.8], paper: [1, 1, 1], ink: [0, 0, 0] });
      const s = mm.mesh3d(ws.raw, 's', colours);
      expect(s.positions?.length).toBe(97 * 97 * 3);
      expect(s.colours?.length).toBe(97 * 97 * 3);
      expect(s.indices!.length).toBeGreaterThan(0);
      expect(s.indices!.length).toBeLessThan(96 * 96 * 6);
      const c = mm.mesh3d(ws.raw, 'c', colours);
      expect(c.indices!.length).toBeLessThan(96 * 96 * 6);
      expect(mm.mesh3d(ws.raw, 'k', colours).error).toBe('Only surfaces and complex functions are drawn in 3D.');
      expect(mm.mesh3d(ws.raw, 'missing', 'not json').error).toBeDefined();
    } finally {
      ws.release();
    }
  });
});
