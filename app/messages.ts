// Message tables: every text the interface shows, in English and Korean under identical keys.

export type Lang = 'en' | 'ko';

export interface MessageTable<T> {
  en: T;
  ko: T;
}

export function messages<T>(table: MessageTable<T>, lang: Lang): T {
  return table[lang];
}

interface EngineTexts {
  engine: string;
  engineStarting: string;
  engineReady: (version: string) => string;
  engineFailed: (reason: string) => string;
  expression: string;
  result: string;
}

/** The start screen's report on the math engine. */
export const engineTable: MessageTable<EngineTexts> = {
  en: {
    engine: 'Math engine',
    engineStarting: 'Starting the math engine…',
    engineReady: (version) => `Version ${version}, running as WebAssembly`,
    engineFailed: (reason) => `The math engine could not start: ${reason}`,
    expression: 'Expression',
    result: 'Result',
  },
  ko: {
    engine: '계산 엔진',
    engineStarting: '계산 엔진을 시작하는 중…',
    engineReady: (version) => `버전 ${version}, WebAssembly로 실행 중`,
    engineFailed: (reason) => `계산 엔진을 시작하지 못했습니다: ${reason}`,
    expression: '식',
    result: '결과',
  },
};
