// A stand-in for CanvasRenderingContext2D that records what is drawn, with the
// styles in force at each draw call, instead of drawing. Tests of painters use it
// to compare a canvas painting with the SVG of the same scene; text is measured
// with a fixed advance of 0.55 em per UTF-16 unit, the same estimate the core
// uses for label boxes.

export type PathCmd =
  | readonly ['M', number, number]
  | readonly ['L', number, number]
  | readonly ['Z']
  | readonly ['R', number, number, number, number]
  | readonly ['A', number, number, number, number, number];

export type DrawOp =
  | { op: 'clear'; x: number; y: number; w: number; h: number }
  | {
      op: 'stroke';
      path: PathCmd[];
      color: string;
      width: number;
      dash: number[];
      join: CanvasLineJoin;
      cap: CanvasLineCap;
      alpha: number;
    }
  | { op: 'fill'; path: PathCmd[]; color: string; alpha: number; rule: CanvasFillRule }
  | {
      op: 'text';
      mode: 'stroke' | 'fill';
      text: string;
      x: number;
      y: number;
      align: CanvasTextAlign;
      baseline: CanvasTextBaseline;
      font: string;
      color: string;
      width: number;
      join: CanvasLineJoin;
    }
  | { op: 'image'; source: unknown; x: number; y: number; w: number; h: number; smoothing: boolean }
  | { op: 'mark'; name: string };

interface State {
  fillStyle: string;
  strokeStyle: string;
  lineWidth: number;
  lineJoin: CanvasLineJoin;
  lineCap: CanvasLineCap;
  dash: number[];
  globalAlpha: number;
  font: string;
  textAlign: CanvasTextAlign;
  textBaseline: CanvasTextBaseline;
  imageSmoothingEnabled: boolean;
}

const INITIAL: State = {
  fillStyle: '#000000',
  strokeStyle: '#000000',
  lineWidth: 1,
  lineJoin: 'miter',
  lineCap: 'butt',
  dash: [],
  globalAlpha: 1,
  font: '10px sans-serif',
  textAlign: 'start',
  textBaseline: 'alphabetic',
  imageSmoothingEnabled: true,
};

/** Font size in px of a canvas font text such as "italic 11px serif". */
export function fontSize(font: string): number {
  const m = /(\d+(?:\.\d+)?)px/.exec(font);
  return m ? Number(m[1]) : 10;
}

export function estimateWidth(text: string, size: number): number {
  return text.length * size * 0.55;
}

export class RecordingContext {
  readonly ops: DrawOp[] = [];
  private state: State = { ...INITIAL, dash: [] };
  private stack: State[] = [];
  private path: PathCmd[] = [];
  /** save() calls not yet restored; 0 when balanced. */
  get depth(): number {
    return this.stack.length;
  }

  /** Adds a marker to the log (e.g. from an underlay callback). */
  mark(name: string): void {
    this.ops.push({ op: 'mark', name });
  }

  get fillStyle(): string {
    return this.state.fillStyle;
  }
  set fillStyle(v: string) {
    this.state.fillStyle = v;
  }
  get strokeStyle(): string {
    return this.state.strokeStyle;
  }
  set strokeStyle(v: string) {
    this.state.strokeStyle = v;
  }
  get lineWidth(): number {
    return this.state.lineWidth;
  }
  set lineWidth(v: number) {
    if (Number.isFinite(v) && v > 0) this.state.lineWidth = v;
  }
  get lineJoin(): CanvasLineJoin {
    return this.state.lineJoin;
  }
  set lineJoin(v: CanvasLineJoin) {
    this.state.lineJoin = v;
  }
  get lineCap(): CanvasLineCap {
    return this.state.lineCap;
  }
  set lineCap(v: CanvasLineCap) {
    this.state.lineCap = v;
  }
  get globalAlpha(): number {
    return this.state.globalAlpha;
  }
  set globalAlpha(v: number) {
    if (Number.isFinite(v) && v >= 0 && v <= 1) this.state.globalAlpha = v;
  }
  get font(): string {
    return this.state.font;
  }
  set font(v: string) {
    this.state.font = v;
  }
  get textAlign(): CanvasTextAlign {
    return this.state.textAlign;
  }
  set textAlign(v: CanvasTextAlign) {
    this.state.textAlign = v;
  }
  get textBaseline(): CanvasTextBaseline {
    return this.state.textBaseline;
  }
  set textBaseline(v: CanvasTextBaseline) {
    this.state.textBaseline = v;
  }
  get imageSmoothingEnabled(): boolean {
    return this.state.imageSmoothingEnabled;
  }
  set imageSmoothingEnabled(v: boolean) {
    this.state.imageSmoothingEnabled = v;
  }

  save(): void {
    this.stack.push({ ...this.state, dash: [...this.state.dash] });
  }
  restore(): void {
    const s = this.stack.pop();
    if (s) this.state = s;
  }
  setLineDash(segments: number[]): void {
    // Like the canvas: an odd list is repeated, a negative or non-finite entry is ignored.
    if (segments.some((v) => !Number.isFinite(v) || v < 0)) return;
    this.state.dash = segments.length % 2 ? [...segments, ...segments] : [...segments];
  }
  getLineDash(): number[] {
    return [...this.state.dash];
  }

  beginPath(): void {
    this.path = [];
  }
  moveTo(x: number, y: number): void {
    this.path.push(['M', x, y]);
  }
  lineTo(x: number, y: number): void {
    this.path.push(['L', x, y]);
  }
  closePath(): void {
    this.path.push(['Z']);
  }
  rect(x: number, y: number, w: number, h: number): void {
    this.path.push(['R', x, y, w, h]);
  }
  arc(x: number, y: number, r: number, start: number, end: number): void {
    this.path.push(['A', x, y, r, start, end]);
  }

  stroke(): void {
    const s = this.state;
    this.ops.push({
      op: 'stroke',
      path: [...this.path],
      color: s.strokeStyle,
      width: s.lineWidth,
      dash: [...s.dash],
      join: s.lineJoin,
      cap: s.lineCap,
      alpha: s.globalAlpha,
    });
  }
  fill(rule: CanvasFillRule = 'nonzero'): void {
    this.ops.push({
      op: 'fill',
      path: [...this.path],
      color: this.state.fillStyle,
      alpha: this.state.globalAlpha,
      rule,
    });
  }
  fillRect(x: number, y: number, w: number, h: number): void {
    this.ops.push({
      op: 'fill',
      path: [['R', x, y, w, h]],
      color: this.state.fillStyle,
      alpha: this.state.globalAlpha,
      rule: 'nonzero',
    });
  }
  clearRect(x: number, y: number, w: number, h: number): void {
    this.ops.push({ op: 'clear', x, y, w, h });
  }

  private text(mode: 'stroke' | 'fill', text: string, x: number, y: number): void {
    const s = this.state;
    this.ops.push({
      op: 'text',
      mode,
      text,
      x,
      y,
      align: s.textAlign,
      baseline: s.textBaseline,
      font: s.font,
      color: mode === 'fill' ? s.fillStyle : s.strokeStyle,
      width: s.lineWidth,
      join: s.lineJoin,
    });
  }
  fillText(text: string, x: number, y: number): void {
    this.text('fill', text, x, y);
  }
  strokeText(text: string, x: number, y: number): void {
    this.text('stroke', text, x, y);
  }
  measureText(text: string): TextMetrics {
    return { width: estimateWidth(text, fontSize(this.state.font)) } as TextMetrics;
  }

  drawImage(source: unknown, x: number, y: number, w: number, h: number): void {
    this.ops.push({ op: 'image', source, x, y, w, h, smoothing: this.state.imageSmoothingEnabled });
  }

  /** This recorder typed as the context the painters take. */
  asContext(): CanvasRenderingContext2D {
    return this as unknown as CanvasRenderingContext2D;
  }
}
