// The tutorial panel's own texts (the lessons are content of the panel).
import type { MessageTable } from '../messages';

export interface TutorialTexts {
  intro: string;
  progress: (done: number, total: number) => string;
  tryIt: string;
  open: { calc: string; geo: string; sheet: string };
  markDone: string;
  done: string;
  reset: string;
}

export const tutorialTexts: MessageTable<TutorialTexts> = {
  en: {
    intro: 'Short lessons. “Try it” adds the examples to your expression list.',
    progress: (done, total) => `${done} of ${total} done`,
    tryIt: 'Try it',
    open: { calc: 'Open Calculator', geo: 'Open Geometry', sheet: 'Open Study' },
    markDone: 'Mark as done',
    done: 'Done',
    reset: 'Start over',
  },
  ko: {
    intro: '짧은 단원들입니다. “해 보기”를 누르면 예시가 식 목록에 추가됩니다.',
    progress: (done, total) => `${total}개 중 ${done}개 완료`,
    tryIt: '해 보기',
    open: { calc: '계산기 열기', geo: '기하 열기', sheet: '학습 열기' },
    markDone: '완료로 표시',
    done: '완료',
    reset: '처음부터',
  },
};
