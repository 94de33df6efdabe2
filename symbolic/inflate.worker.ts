/// <reference lib="webworker" />
// Inflates the symbolic engine's gzipped archives beside the worker that restores the snapshot,
// so the two inflations run on two cores instead of one after the other.
import { inflateFrom, type InflateReply, type InflateRequest } from './inflate-job';

const scope = self as unknown as DedicatedWorkerGlobalScope;
scope.onmessage = (event: MessageEvent<InflateRequest>) => {
  void inflateFrom(event.data, fetch).then((reply: InflateReply) =>
    scope.postMessage(reply, 'bytes' in reply ? [reply.bytes.buffer] : []),
  );
};
