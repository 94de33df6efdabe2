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
  engineStarting: string;
  engineFailed: (reason: string) => string;
}

/** What the workspace says while the math engine starts, or why it could not. */
export const engineTable: MessageTable<EngineTexts> = {
  en: {
    engineStarting: 'Starting the math engine…',
    engineFailed: (reason) => `The math engine could not start: ${reason}`,
  },
  ko: {
    engineStarting: '계산 엔진을 시작하는 중…',
    engineFailed: (reason) => `계산 엔진을 시작하지 못했습니다: ${reason}`,
  },
};
