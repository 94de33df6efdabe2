// Tells a real double or triple click on a line from two single clicks close together in time.
// The math field counts presses on its own, by place and time only, so a click back into a line
// half a second after typing there was taken for a double click: it selected the number under
// the pointer and the next key replaced it. A press only repeats the one right before it, on the
// same field, at the same place, with no key pressed in between.

/** Presses further apart than this are separate clicks (the field's own limit). */
export const REPEAT_MS = 500;
/** The pointer may move this far between the presses of one double click. */
export const REPEAT_PX = 5;

interface Press {
  target: object | null;
  x: number;
  y: number;
  time: number;
  count: number;
}

export class PressTracker {
  private last: Press | null = null;

  /** Records a press; returns its place in a series of clicks: 1 for a single click, 2 for a double click… */
  press(target: object | null, x: number, y: number, time: number): number {
    const last = this.last;
    const repeats =
      last !== null &&
      target !== null &&
      last.target === target &&
      Math.abs(last.x - x) < REPEAT_PX &&
      Math.abs(last.y - y) < REPEAT_PX &&
      time >= last.time &&
      time - last.time < REPEAT_MS;
    const count = repeats ? last.count + 1 : 1;
    this.last = { target, x, y, time, count };
    return count;
  }

  /** A key or anything else done between two presses makes the next press a first click. */
  interrupt(): void {
    this.last = null;
  }
}
