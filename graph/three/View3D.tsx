// The 3D view: surfaces z = f(x, y) and the modulus of complex functions over
// the box −5 ≤ x, y ≤ 5. The core builds each mesh (positions, colours,
// triangles); this chunk only hands the buffers to three.js, which is loaded
// with it the first time the 3D style is chosen.
import { useEffect, useRef, useState } from 'preact/hooks';
import {
  AmbientLight,
  BufferAttribute,
  BufferGeometry,
  Color,
  DirectionalLight,
  DoubleSide,
  GridHelper,
  Line,
  LineBasicMaterial,
  Mesh,
  MeshStandardMaterial,
  PerspectiveCamera,
  Scene,
  Spherical,
  Vector3,
  WebGLRenderer,
  type Material,
  type Object3D,
} from 'three';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import { CSS2DObject, CSS2DRenderer } from 'three/examples/jsm/renderers/CSS2DRenderer.js';
import type { MainTexts } from '../../app/ui/tables/main';
import type { CoreWorksheet } from '../scene-client';
import type { GraphableLike } from '../view-logic';
import { EXAMPLES_3D, mixOver, parseRgb, rotated, toLinear, type Rgb } from './view3d-logic';
import './view3d.css';

/** The core's mesh binding. */
export interface MeshModule {
  mesh3d(
    worksheet: CoreWorksheet,
    id: string,
    coloursJson: string,
  ): { positions?: Float32Array; colours?: Float32Array; indices?: Uint32Array; error?: string };
}

export interface View3DApi {
  reset(): void;
  /** Renders once and gives the canvas, for the PNG. */
  canvas(): HTMLCanvasElement | null;
  rotate(dTheta: number, dPhi: number): void;
}

interface Props {
  module: unknown;
  worksheet: CoreWorksheet | null;
  revision: unknown;
  /** The surface and complex Graphables. */
  items: readonly GraphableLike[];
  seriesOf: (id: string) => number | undefined;
  t: MainTexts;
  onInsert: (text: string) => void;
  api: { current: View3DApi | null };
  /** The list label of the examples. */
  examplesLabel: string;
}

const CAMERA_START = new Vector3(12, 9, 12);
const STEP = Math.PI / 18;

function meshModule(module: unknown): MeshModule | null {
  const m = module as Partial<MeshModule> | null;
  return m && typeof m.mesh3d === 'function' ? (module as MeshModule) : null;
}

/** A style variable as RGB 0…1, composited over the paper colour when translucent. */
function styleColour(styles: CSSStyleDeclaration, name: string, paper: Rgb, fallback: Rgb): Rgb {
  const text = styles.getPropertyValue(name).trim();
  const parsed = text ? parseRgb(text) : null;
  return parsed ? mixOver(parsed, paper) : fallback;
}

function labelElement(text: string): CSS2DObject {
  const el = document.createElement('span');
  el.className = 'view3d-label';
  el.textContent = text;
  return new CSS2DObject(el);
}

function labelOf(g: GraphableLike): string {
  return typeof g.label === 'string' ? g.label : '';
}

export function Graph3D({ module, worksheet, revision, items, seriesOf, t, onInsert, api, examplesLabel }: Props) {
  const box = useRef<HTMLDivElement>(null);
  const [failed, setFailed] = useState(false);
  const [themeTick, setThemeTick] = useState(0);
  const live = useRef<{
    renderer: WebGLRenderer;
    labels: CSS2DRenderer;
    camera: PerspectiveCamera;
    controls: OrbitControls;
    scene: Scene;
    render: () => void;
  } | null>(null);

  useEffect(() => {
    const onTheme = () => setThemeTick((n) => n + 1);
    window.addEventListener('themechange', onTheme);
    const media = window.matchMedia?.('(prefers-color-scheme: dark)');
    media?.addEventListener?.('change', onTheme);
    return () => {
      window.removeEventListener('themechange', onTheme);
      media?.removeEventListener?.('change', onTheme);
    };
  }, []);

  const slots = items.map((g) => `${g.id}:${seriesOf(g.id) ?? 0}`).join('|');

  useEffect(() => {
    const el = box.current;
    if (!el || failed) return;
    let renderer: WebGLRenderer;
    try {
      renderer = new WebGLRenderer({ antialias: true, preserveDrawingBuffer: true });
    } catch {
      setFailed(true);
      return;
    }
    const canvas = renderer.domElement;
    canvas.className = 'view3d-canvas';
    const labels = new CSS2DRenderer();
    labels.domElement.className = 'view3d-labels';
    el.prepend(labels.domElement);
    el.prepend(canvas);

    const styles = getComputedStyle(document.documentElement);
    const paper = styleColour(styles, '--color-paper', [1, 1, 1], [1, 1, 1]);
    const ink = styleColour(styles, '--color-ink', paper, [0, 0, 0]);
    const grid = styleColour(styles, '--color-grid-2', paper, [0.8, 0.8, 0.8]);
    const colour = (c: Rgb) => new Color().setRGB(c[0], c[1], c[2], 'srgb');

    const scene = new Scene();
    scene.background = colour(paper);
    scene.add(new AmbientLight(0xffffff, 1.6));
    const sun = new DirectionalLight(0xffffff, 1.8);
    sun.position.set(5, 15, 10);
    scene.add(sun);
    const gridHelper = new GridHelper(10, 10, colour(grid), colour(grid));
    scene.add(gridHelper);

    const disposables: { dispose(): void }[] = [gridHelper.geometry, gridHelper.material as Material];
    const lineMaterial = new LineBasicMaterial({ color: colour(ink) });
    disposables.push(lineMaterial);
    // World (x, y, z) with z up is (x, z, −y) in the renderer's y-up space.
    const at = (x: number, y: number, z: number) => new Vector3(x, z, -y);
    const axis = (a: Vector3, b: Vector3) => {
      const g = new BufferGeometry().setFromPoints([a, b]);
      disposables.push(g);
      scene.add(new Line(g, lineMaterial));
    };
    axis(at(-5.8, 0, 0), at(5.8, 0, 0));
    axis(at(0, -5.8, 0), at(0, 5.8, 0));
    axis(at(0, 0, -5), at(0, 0, 5.8));
    const addLabel = (text: string, p: Vector3) => {
      const label = labelElement(text);
      label.position.copy(p);
      scene.add(label);
    };
    addLabel('x', at(5.8 * 1.06, 0, 0));
    addLabel('y', at(0, 5.8 * 1.06, 0));
    addLabel('z', at(0, 0, 5.8 * 1.06));
    addLabel('5', at(5, 0, 0).add(new Vector3(0, -0.5, 0)));
    addLabel('5', at(0, 5, 0).add(new Vector3(0, -0.5, 0)));

    const meshes = meshModule(module);
    if (meshes && worksheet) {
      for (const g of items) {
        const slot = (((seriesOf(g.id) ?? 0) % 8) + 8) % 8;
        const base = styleColour(styles, `--color-curve-${slot + 1}`, paper, [0.2, 0.4, 0.8]);
        const built = meshes.mesh3d(worksheet, g.id, JSON.stringify({ base, paper, ink }));
        // A line that changed kind since this list was made has no mesh; it leaves the view.
        if (built.error || !built.positions || !built.colours || !built.indices) continue;
        const geometry = new BufferGeometry();
        geometry.setAttribute('position', new BufferAttribute(built.positions, 3));
        // The core gives sRGB colours; the renderer lights in linear light.
        geometry.setAttribute('color', new BufferAttribute(toLinear(built.colours), 3));
        geometry.setIndex(new BufferAttribute(built.indices, 1));
        geometry.computeVertexNormals();
        const material = new MeshStandardMaterial({
          vertexColors: true,
          roughness: 0.85,
          metalness: 0,
          side: DoubleSide,
        });
        disposables.push(geometry, material);
        const mesh: Object3D = new Mesh(geometry, material);
        scene.add(mesh);
      }
    }

    const camera = new PerspectiveCamera(40, 1, 0.1, 200);
    camera.position.copy(CAMERA_START);
    camera.lookAt(0, 0, 0);
    const render = () => {
      renderer.render(scene, camera);
      labels.render(scene, camera);
    };
    const controls = new OrbitControls(camera, canvas);
    controls.enableDamping = false;
    controls.addEventListener('change', render);

    const resize = () => {
      const rect = el.getBoundingClientRect();
      const w = Math.max(1, Math.round(rect.width));
      const h = Math.max(1, Math.round(rect.height));
      renderer.setPixelRatio(window.devicePixelRatio || 1);
      renderer.setSize(w, h, false);
      labels.setSize(w, h);
      camera.aspect = w / h;
      camera.updateProjectionMatrix();
      render();
    };
    const observer = new ResizeObserver(resize);
    observer.observe(el);
    resize();
    live.current = { renderer, labels, camera, controls, scene, render };

    return () => {
      observer.disconnect();
      controls.removeEventListener('change', render);
      controls.dispose();
      for (const d of disposables) d.dispose();
      renderer.dispose();
      renderer.forceContextLoss();
      canvas.remove();
      labels.domElement.remove();
      live.current = null;
    };
  }, [module, worksheet, revision, items.map((g) => g.id).join('|'), slots, themeTick, failed]);

  const rotate = (dTheta: number, dPhi: number) => {
    const v = live.current;
    if (!v) return;
    const offset = v.camera.position.clone().sub(v.controls.target);
    const s = new Spherical().setFromVector3(offset);
    const next = rotated({ theta: s.theta, phi: s.phi }, dTheta, dPhi);
    s.theta = next.theta;
    s.phi = next.phi;
    v.camera.position.copy(v.controls.target).add(new Vector3().setFromSpherical(s));
    v.camera.lookAt(v.controls.target);
    v.render();
  };
  const reset = () => {
    const v = live.current;
    if (!v) return;
    v.controls.target.set(0, 0, 0);
    v.camera.position.copy(CAMERA_START);
    v.camera.lookAt(0, 0, 0);
    v.controls.update();
    v.render();
  };
  api.current = {
    reset,
    rotate,
    canvas: () => {
      const v = live.current;
      if (!v) return null;
      v.render();
      return v.renderer.domElement;
    },
  };

  const onKeyDown = (event: KeyboardEvent) => {
    const k = event.key;
    if (k === 'ArrowLeft') rotate(-STEP, 0);
    else if (k === 'ArrowRight') rotate(STEP, 0);
    else if (k === 'ArrowUp') rotate(0, -STEP);
    else if (k === 'ArrowDown') rotate(0, STEP);
    else if (k === '0' && !event.ctrlKey && !event.metaKey && !event.altKey) reset();
    else return;
    event.preventDefault();
  };

  if (failed) {
    return (
      <div class="view3d view3d-message" role="status">
        <p>{t.no3d}</p>
      </div>
    );
  }
  const names = items.map(labelOf).filter((s) => s !== '');
  return (
    <div class="view3d">
      <div
        ref={box}
        class="view3d-stage"
        tabIndex={0}
        role="img"
        aria-label={items.length > 0 ? t.graph3dOf(names.join('; ')) : t.graphEmptyLabel}
        aria-describedby="view3d-help"
        onKeyDown={onKeyDown}
        data-testid="view3d"
      />
      <p id="view3d-help" class="visually-hidden">
        {t.help3d}
      </p>
      {items.length === 0 && (
        <div class="graph-empty-panel view3d-empty">
          <p class="muted">{t.empty3d}</p>
          <ul class="graph-examples" aria-label={examplesLabel}>
            {EXAMPLES_3D.map((text) => (
              <li key={text}>
                <button type="button" class="example mono" aria-label={t.insert(text)} onClick={() => onInsert(text)}>
                  {text}
                </button>
              </li>
            ))}
          </ul>
        </div>
      )}
    </div>
  );
}

export default Graph3D;
