// Share links: a worksheet's lines and settings carried in the address fragment as
// `#w=` and a code, `z` + base64url of raw DEFLATE of the JSON payload, or `j` + base64url
// of the JSON itself. Decoding never throws: anything that does not read gives null.
import { deflateSync, Inflate } from 'fflate';
import { checkLine, checkLook, type LineRecord } from '../ui/lines';
import { isRecord } from '../ui/local-store';
import { cutName } from './record';

export interface SharePayload {
  items: LineRecord[];
  settings?: { angle?: 'rad' | 'deg'; complex?: boolean };
  name?: string;
}

export const MAX_SHARE_ITEMS = 500;
/** Longest code read: browsers keep addresses of a few megabytes at most. */
export const MAX_CODE_LENGTH = 4 * 1024 * 1024;
/**
 * The most a link may inflate to. 500 lines of 4000 characters with their looks stay well
 * under it; a DEFLATE bomb stops here instead of filling the memory.
 */
export const MAX_INFLATED = 8 * 1024 * 1024;
/** Compressed input is fed in slices so that one slice can never inflate by more than about a megabyte. */
const INFLATE_SLICE = 1024;

const FRAGMENT = /^#w=([A-Za-z0-9_-]+)$/;

/** The code of a share-link fragment, or null when the fragment is not exactly one. */
export function shareCodeOf(hash: string): string | null {
  const match = FRAGMENT.exec(hash);
  return match ? match[1]! : null;
}

export function base64UrlEncode(bytes: Uint8Array): string {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

/** The bytes of base64url text without padding; null for any other character or an impossible length. */
export function base64UrlDecode(text: string): Uint8Array | null {
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
  const standard = text.replace(/-/g, '+').replace(/_/g, '/');
  try {
    const binary = atob(standard + '='.repeat((4 - (standard.length % 4)) % 4));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  } catch {
    return null;
  }
}

/** Raw DEFLATE data inflated, or null when it is broken, cut short or inflates past `cap`. */
export function inflateCapped(data: Uint8Array, cap = MAX_INFLATED): Uint8Array | null {
  const parts: Uint8Array[] = [];
  let total = 0;
  let done = false;
  let over = false;
  const inflater = new Inflate((chunk, final) => {
    total += chunk.length;
    if (total > cap) over = true;
    else parts.push(chunk);
    if (final) done = true;
  });
  try {
    for (let at = 0; at < data.length && !over; at += INFLATE_SLICE) {
      inflater.push(data.subarray(at, Math.min(data.length, at + INFLATE_SLICE)), at + INFLATE_SLICE >= data.length);
    }
    if (data.length === 0) inflater.push(new Uint8Array(0), true);
  } catch {
    return null;
  }
  if (over || !done) return null;
  const out = new Uint8Array(total);
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

/** The payload of a worksheet: its lines with content, its settings and its name when it has one. */
export function sharePayload(
  lines: readonly LineRecord[],
  settings: { angle: 'rad' | 'deg'; complex: boolean },
  name: string,
): SharePayload {
  const payload: SharePayload = {
    items: lines.map((l) => ({ ...l })),
    settings: { angle: settings.angle, complex: settings.complex },
  };
  if (name.trim() !== '') payload.name = name.trim();
  return payload;
}

/** The code of a payload: compressed (`z`) unless asked for the plain form (`j`). */
export function encodeShare(payload: SharePayload, compress = true): string {
  const bytes = new TextEncoder().encode(JSON.stringify(payload));
  return compress ? `z${base64UrlEncode(deflateSync(bytes, { level: 9 }))}` : `j${base64UrlEncode(bytes)}`;
}

/** The payload a code carries, checked line by line; null when it cannot be read. */
export function decodeShare(code: string): SharePayload | null {
  if (typeof code !== 'string' || code.length < 2 || code.length > MAX_CODE_LENGTH) return null;
  const bytes = base64UrlDecode(code.slice(1));
  if (!bytes) return null;
  // Only `z` is compressed; any other letter is read as plain JSON.
  const json = code[0] === 'z' ? inflateCapped(bytes) : bytes.length > MAX_INFLATED ? null : bytes;
  if (!json) return null;
  let raw: unknown;
  try {
    raw = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(json));
  } catch {
    return null;
  }
  return checkPayload(raw);
}

/** A received payload with every part checked; older links with `lines` and `looks` become items. */
export function checkPayload(raw: unknown): SharePayload | null {
  if (!isRecord(raw)) return null;
  let items: LineRecord[];
  if (Array.isArray(raw.items)) {
    items = [];
    for (const entry of raw.items.slice(0, MAX_SHARE_ITEMS)) {
      const line = checkLine(entry);
      if (line) items.push(line);
    }
  } else if (Array.isArray(raw.lines)) {
    // Older links: texts, with the look at the same position; an entry that is not a text is dropped.
    const looks = Array.isArray(raw.looks) ? raw.looks : [];
    items = [];
    raw.lines.slice(0, MAX_SHARE_ITEMS).forEach((text, i) => {
      if (typeof text !== 'string') return;
      const line = checkLine({ source: text })!;
      const look = checkLook(looks[i]);
      items.push(look ? { ...line, look } : line);
    });
  } else {
    return null;
  }
  const payload: SharePayload = { items };
  if (isRecord(raw.settings)) {
    const settings: SharePayload['settings'] = {};
    if (raw.settings.angle === 'rad' || raw.settings.angle === 'deg') settings.angle = raw.settings.angle;
    if (typeof raw.settings.complex === 'boolean') settings.complex = raw.settings.complex;
    payload.settings = settings;
  }
  if (typeof raw.name === 'string' && raw.name.trim() !== '') payload.name = cutName(raw.name.trim());
  return payload;
}

/** The whole link: this page's address without its fragment, then `#w=` and the code. */
export function shareLink(code: string, where: Pick<Location, 'origin' | 'pathname'> = location): string {
  return `${where.origin}${where.pathname}#w=${code}`;
}
