import type { Server } from 'node:http';
export const CONTENT_SECURITY_POLICY: string;
export const CONTENT_TYPES: Record<string, string>;
export function contentType(path: string): string;
export function resolveRequestPath(root: string, target: string): string | null;
export function createAppServer(options: { root: string }): Server;
export function listen(server: Server, port: number): Promise<number>;
