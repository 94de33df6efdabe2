// Board-plane primitives shared by the board model and the core's surface.

export interface Vec {
  x: number;
  y: number;
}

export interface Box {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}
