// Types of the Emscripten module built from the *_bindings.cpp files.
declare module '*/vellumo-core.mjs' {
  export interface VellumoCoreModule {
    version(): string;
    evaluateLine?(text: string): string;
  }
  export interface VellumoCoreOptions {
    wasmBinary?: ArrayBuffer | Uint8Array;
    locateFile?(path: string, prefix: string): string;
    print?(text: string): void;
    printErr?(text: string): void;
  }
  const createVellumoCore: (options?: VellumoCoreOptions) => Promise<VellumoCoreModule>;
  export default createVellumoCore;
}
