// Types of the Emscripten module built from the *_bindings.cpp files.
declare module '*/vellumo-core.mjs' {
  /** A figure file from the core, or why there is none (a message for the user). */
  export type ExportBytes = { bytes: Uint8Array; error?: undefined } | { error: string; bytes?: undefined };
  export type ExportText = { text: string; error?: undefined } | { error: string; text?: undefined };
  /** File writers on the core's Scene object (theme JSON as for its svg()). */
  export interface SceneFileWriters {
    pdf(themeJson: string): ExportBytes;
    tikz(themeJson: string): ExportText;
  }
  export interface VellumoCoreModule {
    version(): string;
    evaluateLine?(text: string): string;
    /** A looping GIF of RGBA frames (one typed array per frame, e.g. ImageData.data); delay in 1/100 s. */
    encodeGif?(
      frames: Array<Uint8Array | Uint8ClampedArray>,
      width: number,
      height: number,
      delay: number,
    ): ExportBytes;
    /** A PDF page of a canvas whose RGB bytes the caller compressed in the zlib format. */
    writeRasterPdf?(
      zlibRgb: Uint8Array,
      canvasWidth: number,
      canvasHeight: number,
      figureWidth: number,
      figureHeight: number,
    ): ExportBytes;
    /** The RGB bytes of RGBA pixels (alpha dropped), for the caller's compressor. */
    rgbOfRgba?(rgba: Uint8Array | Uint8ClampedArray): ExportBytes;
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
