import { createHash } from 'node:crypto';
import { cpSync, createReadStream, existsSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join, relative, resolve, sep } from 'node:path';
import { defineConfig, type Plugin } from 'vite';

const root = import.meta.dirname;
export const pythonStage = resolve(root, 'build/web/python');

function listFiles(dir: string): string[] {
  const out: string[] = [];
  for (const name of readdirSync(dir)) {
    const full = join(dir, name);
    if (statSync(full).isDirectory()) out.push(...listFiles(full));
    else out.push(full);
  }
  return out;
}

/**
 * Finishes dist/: adds the symbolic engine's files under /python/ and writes the offline cache
 * worker with the list of every file and a version that changes whenever any file changes.
 */
/** Lets the development server answer /python/ from the staged files, as the build will. */
function pythonInDevelopment(): Plugin {
  return {
    name: 'vellumo-python-dev',
    apply: 'serve',
    configureServer(server) {
      server.middlewares.use('/python', (req, res, next) => {
        const name = decodeURIComponent((req.url ?? '/').split('?')[0] ?? '/').replace(/^\/+/, '');
        if (!/^\w[\w.-]*$/.test(name) || !existsSync(join(pythonStage, name))) {
          next();
          return;
        }
        const types: Record<string, string> = {
          mjs: 'text/javascript',
          js: 'text/javascript',
          json: 'application/json',
          wasm: 'application/wasm',
        };
        res.setHeader('Content-Type', types[name.split('.').pop() ?? ''] ?? 'application/zip');
        createReadStream(join(pythonStage, name)).pipe(res);
      });
    },
  };
}

function appFiles(): Plugin {
  let outDir = '';
  return {
    name: 'vellumo-app-files',
    apply: 'build',
    configResolved(config) {
      outDir = resolve(config.root, config.build.outDir);
    },
    buildStart() {
      if (!existsSync(join(pythonStage, 'pyodide-lock.json'))) {
        this.error(`${pythonStage} is missing: run "npm run build" (or "npm run build:python" first)`);
      }
    },
    closeBundle() {
      cpSync(pythonStage, join(outDir, 'python'), { recursive: true });
      const files = listFiles(outDir)
        .map((full) => `/${relative(outDir, full).split(sep).join('/')}`)
        .filter((path) => path !== '/sw.js')
        .sort();
      const hash = createHash('sha256');
      for (const path of files)
        hash
          .update(path)
          .update('\0')
          .update(readFileSync(join(outDir, path)))
          .update('\0');
      const worker = readFileSync(resolve(root, 'assets/sw.js'), 'utf8');
      hash.update(worker);
      const build = { version: hash.digest('hex').slice(0, 16), files: ['/', ...files] };
      writeFileSync(join(outDir, 'sw.js'), `self.VELLUMO_BUILD = ${JSON.stringify(build)};\n${worker}`);
    },
  };
}

export default defineConfig({
  root,
  publicDir: 'assets/public',
  base: '/',
  plugins: [appFiles(), pythonInDevelopment()],
  define: {
    __APP_VERSION__: JSON.stringify(JSON.parse(readFileSync(resolve(root, 'package.json'), 'utf8')).version),
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'es2022',
    assetsInlineLimit: 0,
    sourcemap: false,
    chunkSizeWarningLimit: 2048,
  },
  server: { host: '127.0.0.1' },
});
