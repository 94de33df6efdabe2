// Tool names and the calculator tool's texts.
import type { MessageTable } from '../messages';

export interface ToolsTexts {
  tools: string;
  graph: string;
  calculator: string;
  geometry: string;
  worksheet: string;
  input: string;
  placeholder: string;
  tape: string;
  emptyTape: string;
  format: string;
  exact: string;
  decimal: string;
  ans: string;
  ansLabel: string;
  copyLatex: string;
  copied: string;
  copyFailed: string;
  sendToGraph: string;
  sentToGraph: string;
  openGraph: string;
  clear: string;
  reuse: (source: string) => string;
  waiting: string;
  insertBelow: string;
  deleteLine: string;
  editingLine: (n: number | string) => string;
  addingBelow: (n: number | string) => string;
  cancel: string;
  /** Said in place of a tool that this version does not have yet. */
  notYet: (tool: string) => string;
}

export const toolsTexts: MessageTable<ToolsTexts> = {
  en: {
    tools: 'Tool',
    graph: 'Graph',
    calculator: 'Calculator',
    geometry: 'Geometry',
    worksheet: 'Study',
    input: 'Calculation',
    placeholder: 'Type a calculation',
    tape: 'Earlier calculations',
    emptyTape: 'Results stay here. Use ans for the last one.',
    format: 'Show as',
    exact: 'Exact',
    decimal: 'Decimal',
    ans: 'ans',
    ansLabel: 'Insert the last answer',
    copyLatex: 'Copy LaTeX',
    copied: 'LaTeX copied',
    copyFailed: 'Copying was blocked; select the text and copy it instead.',
    sendToGraph: 'Send to graph',
    sentToGraph: 'Added to the graph as a new line',
    openGraph: 'Open graph',
    clear: 'Clear tape',
    reuse: (source) => `Edit ${source} again`,
    waiting: 'Working it out…',
    insertBelow: 'Add a line below',
    deleteLine: 'Delete this line',
    editingLine: (n) => `Editing line ${n}: Enter puts it back in place`,
    addingBelow: (n) => `Adding a line under line ${n}`,
    cancel: 'Cancel',
    notYet: (tool) => `${tool} is not available yet.`,
  },
  ko: {
    tools: '도구',
    graph: '그래프',
    calculator: '계산기',
    geometry: '기하',
    worksheet: '학습',
    input: '계산',
    placeholder: '계산식 입력',
    tape: '이전 계산',
    emptyTape: '결과가 여기에 남습니다. 마지막 결과는 ans로 씁니다.',
    format: '표시',
    exact: '분수',
    decimal: '소수',
    ans: 'ans',
    ansLabel: '마지막 답 넣기',
    copyLatex: 'LaTeX 복사',
    copied: 'LaTeX를 복사했습니다',
    copyFailed: '복사가 막혔습니다. 텍스트를 선택해 직접 복사하세요.',
    sendToGraph: '그래프로 보내기',
    sentToGraph: '그래프에 새 줄로 추가했습니다',
    openGraph: '그래프 열기',
    clear: '기록 지우기',
    reuse: (source) => `${source} 다시 고치기`,
    waiting: '계산하는 중…',
    insertBelow: '아래에 줄 추가',
    deleteLine: '이 줄 지우기',
    editingLine: (n) => `${n}번째 줄을 고치는 중입니다. Enter를 누르면 그 자리에 바뀝니다`,
    addingBelow: (n) => `${n}번째 줄 아래에 추가합니다`,
    cancel: '취소',
    notYet: (tool) => `${tool} 도구는 아직 쓸 수 없습니다.`,
  },
};
