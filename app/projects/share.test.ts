import { deflateSync } from 'fflate';
import { describe, expect, it } from 'vitest';
import { randomLine, seeded } from './generated';
import {
  base64UrlDecode,
  base64UrlEncode,
  checkPayload,
  decodeShare,
  encodeShare,
  inflateCapped,
  shareCodeOf,
  shareLink,
  sharePayload,
} from './share';

describe('share link fragments', () => {
  it.each([
    ['#w=zAbc_-9', 'zAbc_-9'],
    ['#w=', null],
    ['#w=ab+c', null],
    ['#w=abc=', null],
    ['#x=abc', null],
    ['w=abc', null],
    ['#w=abc#', null],
  ])('%s', (hash, code) => {
    expect(shareCodeOf(hash)).toBe(code);
  });

  it('builds the link on the page address without its old fragment', () => {
    expect(shareLink('zAA', { origin: 'http://h:1', pathname: '/app/' })).toBe('http://h:1/app/#w=zAA');
  });
});

describe('base64url', () => {
  it('round-trips every length and uses only its alphabet', () => {
    const r = seeded(7);
    for (let n = 0; n < 70; n++) {
      const bytes = Uint8Array.from({ length: n }, () => Math.floor(r() * 256));
      const text = base64UrlEncode(bytes);
      expect(text).toMatch(/^[A-Za-z0-9_-]*$/);
      expect(base64UrlDecode(text)).toEqual(bytes);
    }
  });
});

describe('encodeShare and decodeShare', () => {
  it('bring back generated worksheets field for field, compressed and plain', () => {
    const r = seeded(42);
    for (let run = 0; run < 200; run++) {
      const lines = Array.from({ length: Math.floor(r() * 20) }, () => randomLine(r));
      const payload = sharePayload(
        lines,
        { angle: r() < 0.5 ? 'rad' : 'deg', complex: r() < 0.5 },
        r() < 0.5 ? '' : ' Name ',
      );
      expect(decodeShare(encodeShare(payload))).toEqual(payload);
      expect(decodeShare(encodeShare(payload, false))).toEqual(payload);
    }
  });

  it('leaves out a blank name', () => {
    expect(sharePayload([], { angle: 'rad', complex: false }, '   ')).not.toHaveProperty('name');
  });

  it('stops a DEFLATE stream at the cap however far it would inflate', () => {
    const big = deflateSync(new Uint8Array(3_000_000));
    expect(inflateCapped(big, 2_000_000)).toBeNull();
    expect(inflateCapped(big, 3_000_000)?.length).toBe(3_000_000);
  });

  it('never throws on damaged codes and gives only checked payloads', () => {
    const r = seeded(99);
    const good = encodeShare(
      sharePayload(
        Array.from({ length: 8 }, () => randomLine(r)),
        { angle: 'deg', complex: true },
        'x',
      ),
    );
    const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';
    let opened = 0;
    for (let run = 0; run < 3000; run++) {
      const chars = good.split('');
      const edits = 1 + Math.floor(r() * 4);
      for (let e = 0; e < edits; e++) {
        const at = 1 + Math.floor(r() * (chars.length - 1));
        const op = r();
        if (op < 0.5) chars[at] = alphabet[Math.floor(r() * 64)]!;
        else if (op < 0.75) chars.splice(at, 1);
        else chars.length = at;
      }
      const payload = decodeShare(chars.join(''));
      if (payload) {
        opened++;
        // What opens is already checked: checking it again changes nothing.
        expect(checkPayload(JSON.parse(JSON.stringify(payload)))).toEqual(payload);
      }
    }
    expect(opened).toBeLessThan(3000);
  });
});
