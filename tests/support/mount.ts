// A fresh element on the page for each test to draw a component into, emptied and removed after it.
import { render } from 'preact';
import { afterEach, beforeEach } from 'vitest';

export function mountPoint(): { readonly el: HTMLDivElement } {
  const point = { el: undefined as unknown as HTMLDivElement };
  beforeEach(() => {
    point.el = document.createElement('div');
    document.body.append(point.el);
  });
  afterEach(() => {
    render(null, point.el);
    point.el.remove();
  });
  return point;
}
