// One archive to fetch and inflate, as the archive worker and the symbolic worker share it.
import { inflate } from './python-start';

export interface InflateRequest {
  url: string;
  size: number;
}

export type InflateReply = { bytes: Uint8Array } | { error: string };

/** Fetches and inflates one archive; never rejects (a failure is an `error` reply). */
export async function inflateFrom(
  { url, size }: InflateRequest,
  fetchFile: (url: string) => Promise<Response>,
): Promise<InflateReply> {
  try {
    const response = await fetchFile(url);
    const name = url.split('/').pop();
    if (!response.ok) throw new Error(`${name} could not be read (${response.status})`);
    if (!response.body) throw new Error(`${name} has no body`);
    return { bytes: await inflate(response.body, size) };
  } catch (error) {
    return { error: error instanceof Error ? error.message : String(error) };
  }
}

/**
 * Inflates `request` on a worker of its own when `spawn` gives one, else here. A worker that
 * cannot start or that fails is not retried: the file is inflated here and its error, if any, is
 * this thread's own.
 */
export async function inflateAside(
  request: InflateRequest,
  spawn: () => Worker | undefined,
  fetchFile: (url: string) => Promise<Response>,
): Promise<Uint8Array> {
  let worker: Worker | undefined;
  try {
    worker = spawn();
  } catch {
    worker = undefined;
  }
  if (worker) {
    const helper = worker;
    const reply = await new Promise<InflateReply>((resolve) => {
      helper.onmessage = (event: MessageEvent<InflateReply>) => resolve(event.data);
      helper.onerror = (event) => {
        event.preventDefault();
        resolve({ error: 'the archive worker failed' });
      };
      helper.postMessage(request);
    });
    helper.terminate();
    if ('bytes' in reply) return reply.bytes;
  }
  const local = await inflateFrom(request, fetchFile);
  if ('error' in local) throw new Error(local.error);
  return local.bytes;
}
