// For tests under Node: the symbolic adapter run by the machine's python3 (with SymPy), as
// the desktop runner does, behind the runtime interface the symbolic engine expects. Lines
// that need algebra then resolve in a worksheet of the WebAssembly core.
import { spawn, spawnSync, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { dirname, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { failedAnswer, type SymbolicAnswer } from '../symbolic/answer';

const SERVER = resolve(dirname(fileURLToPath(import.meta.url)), '../symbolic/adapter/serve.py');

/** Whether python3 with SymPy is there to run the adapter. */
export function nativeSymbolicAvailable(): boolean {
  const probe = spawnSync('python3', ['-c', 'import sympy'], { stdio: 'ignore' });
  return probe.status === 0;
}

export interface NativeSymbolicRunner {
  run(op: string, sources: readonly string[], complex: boolean): Promise<SymbolicAnswer>;
  stop(): void;
}

export function startNativeSymbolic(): NativeSymbolicRunner {
  const child: ChildProcessWithoutNullStreams = spawn('python3', [SERVER], { stdio: ['pipe', 'pipe', 'pipe'] });
  const waiting = new Map<number, (answer: SymbolicAnswer) => void>();
  let next = 1;
  let stderr = '';
  child.stderr.on('data', (chunk: Buffer) => {
    stderr = (stderr + chunk.toString()).slice(-4000);
  });
  createInterface({ input: child.stdout }).on('line', (line) => {
    let message: { type?: string; id?: number; answer?: SymbolicAnswer };
    try {
      message = JSON.parse(line) as typeof message;
    } catch {
      return;
    }
    if (message.type !== 'answer' || typeof message.id !== 'number') return;
    const done = waiting.get(message.id);
    waiting.delete(message.id);
    done?.(message.answer ?? failedAnswer('no answer'));
  });
  child.on('exit', () => {
    for (const done of waiting.values()) done(failedAnswer(`the adapter stopped: ${stderr.trim()}`));
    waiting.clear();
  });
  return {
    run(op, sources, complex) {
      const id = next++;
      return new Promise((done) => {
        waiting.set(id, done);
        child.stdin.write(`${JSON.stringify({ id, op, sources: [...sources], complex })}\n`);
      });
    },
    stop() {
      child.stdin.end();
      child.kill();
    },
  };
}

/** Waits until the engine has no question in flight (answers may ask new ones). */
export async function settled(pending: () => number, timeoutMs = 60_000): Promise<void> {
  const end = Date.now() + timeoutMs;
  // A refreshed line may ask its question a moment after the answer it waited for.
  let quiet = 0;
  while (quiet < 3) {
    if (Date.now() > end) throw new Error('the symbolic engine did not answer in time');
    await new Promise((done) => setTimeout(done, 15));
    quiet = pending() === 0 ? quiet + 1 : 0;
  }
}
