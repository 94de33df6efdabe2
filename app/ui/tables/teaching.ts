// The study tool: practice cards, the printable worksheet and its print layout.
import type { MessageTable } from '../messages';

type Num = number | string;

export interface TeachingTexts {
  viewGroup: string;
  viewPractice: string;
  viewSheet: string;
  level: string;
  topic: string;
  levels: { basic: string; advanced: string; exam: string };
  topics: {
    diff: string;
    solve: string;
    integrate: string;
    algebra: string;
    calculus: string;
    calc2: string;
    stats: string;
  };
  tasks: { diff: string; solve: string; integrate: string; exam: string };
  topicHints: { diff: string; solve: string; integrate: string; exam: string };
  examPoints: (n: Num) => string;
  answerLabel: (task: string) => string;
  check: string;
  score: (right: Num, tried: Num) => string;
  solution: string;
  showAnswer: string;
  oneAnswer: string;
  newProblem: string;
  addToSheet: string;
  addedToSheet: string;
  batch: string;
  batchAdded: (n: Num) => string;
  templateUsed: (name: string) => string;
  figureAdded: (n: Num) => string;
  openSheet: string;
  defaultTitle: string;
  print: string;
  startOver: string;
  confirmStartOver: string;
  printHint: string;
  page: string;
  title: string;
  subtitle: string;
  subtitlePlaceholder: string;
  instructions: string;
  paper: string;
  paperName: { a4: string; b4: string; letter: string };
  columns: string;
  columnCount: (n: number) => string;
  nameLine: string;
  answerKey: string;
  problems: string;
  noProblems: string;
  editProblem: (n: Num) => string;
  problemN: (n: Num) => string;
  figureTag: string;
  moveUp: (n: Num) => string;
  moveDown: (n: Num) => string;
  duplicate: (n: Num) => string;
  remove: (n: Num) => string;
  problemText: string;
  problemTextHint: string;
  answer: string;
  answerHint: string;
  points: string;
  space: string;
  fromTemplate: string;
  fromCalculator: string;
  graphLines: string;
  graphLinesHint: string;
  xRange: string;
  yRange: string;
  width: (n: Num) => string;
  axes: string;
  axisNumbers: string;
  curveLabels: string;
  removeFigure: string;
  addProblem: string;
  generate: string;
  howMany: string;
  generateAdd: string;
  mock: string;
  mockNote: string;
  elective: string;
  makeMock: string;
  confirmMock: string;
  mockTitle: string;
  mockSubtitle: (elective: string) => string;
  classLabel: string;
  nameLabel: string;
  answers: string;
  problemPoints: (n: number) => string;
  pageFooter: (page: Num, total: Num) => string;
  emptyAnswer: string;
  noStudy: string;
}

export const teachingTexts: MessageTable<TeachingTexts> = {
  en: {
    viewGroup: 'Practice or worksheet',
    viewPractice: 'Practice',
    viewSheet: 'Worksheet',
    level: 'Level',
    topic: 'Topic',
    levels: { basic: 'Basic', advanced: 'Advanced', exam: 'Exam (평가원)' },
    topics: {
      diff: 'Derivatives',
      solve: 'Equations',
      integrate: 'Integrals',
      algebra: '수학Ⅰ',
      calculus: '수학Ⅱ',
      calc2: '미적분',
      stats: 'Probability (확률과 통계)',
    },
    tasks: {
      diff: 'Find the derivative.',
      solve: 'Solve for x.',
      integrate: 'Find the integral.',
      exam: 'Short answer.',
    },
    topicHints: {
      diff: 'Type the derivative, like 6x - 2.',
      solve: 'Type the solutions, like x = 2, x = 3.',
      integrate: 'Type an antiderivative; + C is optional.',
      exam: 'Type a number.',
    },
    examPoints: (n) => `(${n} points)`,
    answerLabel: (task) => `Your answer: ${task}`,
    check: 'Check',
    score: (right, tried) => `${right} of ${tried} right this session`,
    solution: 'Solution',
    showAnswer: 'Show answer',
    oneAnswer: 'One correct answer:',
    newProblem: 'New problem',
    addToSheet: 'Add to worksheet',
    addedToSheet: 'Added to the worksheet',
    batch: 'Worksheet of 10 like this',
    batchAdded: (n) => `Added ${n} problems to the worksheet`,
    templateUsed: (name) => `Started from the ${name} template. Change its numbers with the sliders.`,
    figureAdded: (n) => `Added to the worksheet as problem ${n}.`,
    openSheet: 'Open the worksheet',
    defaultTitle: 'Math worksheet',
    print: 'Print or save as PDF',
    startOver: 'Start over',
    confirmStartOver: 'Delete every problem on this worksheet?',
    printHint: 'In the print dialog, choose Save as PDF to get a file. Set margins to None.',
    page: 'Page',
    title: 'Title',
    subtitle: 'Subtitle',
    subtitlePlaceholder: 'Class, date or unit',
    instructions: 'Instructions',
    paper: 'Paper size',
    paperName: { a4: 'A4', b4: 'B4', letter: 'Letter' },
    columns: 'Columns',
    columnCount: (n) => (n === 1 ? '1 column' : `${n} columns`),
    nameLine: 'Name and class line',
    answerKey: 'Answer key page',
    problems: 'Problems',
    noProblems:
      'No problems yet. Add one, add generated ones, or send a graph here from the calculator with Export → Add to worksheet.',
    editProblem: (n) => `Edit problem ${n}`,
    problemN: (n) => `Problem ${n}`,
    figureTag: 'Figure',
    moveUp: (n) => `Move problem ${n} up`,
    moveDown: (n) => `Move problem ${n} down`,
    duplicate: (n) => `Duplicate problem ${n}`,
    remove: (n) => `Delete problem ${n}`,
    problemText: 'Problem text',
    problemTextHint: 'Write math between $ signs: $x^2 + 1$ or $integrate(x, x)$.',
    answer: 'Answer',
    answerHint: 'For the answer key; math between $ signs.',
    points: 'Points',
    space: 'Space for working (lines)',
    fromTemplate: 'From a template',
    fromCalculator: 'From the calculator',
    graphLines: 'Graph lines',
    graphLinesHint: 'One calculator line per row, as in the calculator.',
    xRange: 'x from … to',
    yRange: 'y from … to',
    width: (n) => `Width ${n}%`,
    axes: 'Axes',
    axisNumbers: 'Numbers on the axes',
    curveLabels: 'Curve labels',
    removeFigure: 'Remove the figure',
    addProblem: 'Add a problem',
    generate: 'Generate problems',
    howMany: 'How many',
    generateAdd: 'Add these problems',
    mock: 'Full mock exam',
    mockNote:
      '30 problems laid out like the 수능 mathematics paper: 1–15 and 23–28 five-choice, 16–22 and 29–30 short answer, 100 points. The answer key has every solution.',
    elective: 'Elective',
    makeMock: 'Make the mock exam',
    confirmMock: 'Replace the problems on this worksheet with a mock exam?',
    mockTitle: 'Mathematics mock exam',
    mockSubtitle: (elective) => `Common: 수학Ⅰ, 수학Ⅱ · Elective: ${elective}`,
    classLabel: 'Class',
    nameLabel: 'Name',
    answers: 'Answers',
    problemPoints: (n) => (n === 1 ? `(${n} point)` : `(${n} points)`),
    pageFooter: (page, total) => `${page} / ${total}`,
    emptyAnswer: '—',
    noStudy: 'The practice problems could not be loaded from the math engine.',
  },
  ko: {
    viewGroup: '연습 또는 학습지',
    viewPractice: '연습',
    viewSheet: '학습지',
    level: '수준',
    topic: '단원',
    levels: { basic: '기본', advanced: '심화', exam: '평가원 유형' },
    topics: {
      diff: '미분',
      solve: '방정식',
      integrate: '적분',
      algebra: '수학Ⅰ',
      calculus: '수학Ⅱ',
      calc2: '미적분',
      stats: '확률과 통계',
    },
    tasks: {
      diff: '도함수를 구하시오.',
      solve: 'x의 값을 구하시오.',
      integrate: '적분을 구하시오.',
      exam: '단답형',
    },
    topicHints: {
      diff: '도함수를 입력하세요. 예: 6x - 2',
      solve: '해를 입력하세요. 예: x = 2, x = 3',
      integrate: '부정적분을 입력하세요. + C는 써도 되고 안 써도 됩니다.',
      exam: '수를 입력하세요.',
    },
    examPoints: (n) => `[${n}점]`,
    answerLabel: (task) => `내 답: ${task}`,
    check: '채점',
    score: (right, tried) => `이번에 ${tried}문제 중 ${right}문제 맞힘`,
    solution: '풀이',
    showAnswer: '답 보기',
    oneAnswer: '정답의 예:',
    newProblem: '새 문제',
    addToSheet: '학습지에 추가',
    addedToSheet: '학습지에 추가함',
    batch: '이런 문제 10개로 학습지 만들기',
    batchAdded: (n) => `학습지에 문제 ${n}개를 추가했습니다`,
    templateUsed: (name) => `${name} 틀에서 시작했습니다. 슬라이더로 수를 바꿔 보세요.`,
    figureAdded: (n) => `학습지에 ${n}번 문제로 추가했습니다.`,
    openSheet: '학습지 열기',
    defaultTitle: '수학 학습지',
    print: '인쇄 또는 PDF로 저장',
    startOver: '처음부터',
    confirmStartOver: '이 학습지의 문제를 모두 지울까요?',
    printHint: '인쇄 창에서 PDF로 저장을 고르면 파일로 받을 수 있습니다. 여백은 없음으로 하세요.',
    page: '페이지',
    title: '제목',
    subtitle: '부제목',
    subtitlePlaceholder: '반, 날짜 또는 단원',
    instructions: '안내문',
    paper: '용지 크기',
    paperName: { a4: 'A4', b4: 'B4', letter: '레터' },
    columns: '단',
    columnCount: (n) => `${n}단`,
    nameLine: '반과 이름 적는 줄',
    answerKey: '정답 페이지',
    problems: '문제',
    noProblems:
      '아직 문제가 없습니다. 직접 추가하거나, 생성한 문제를 넣거나, 계산기의 내보내기 → 학습지에 추가로 그래프를 보내세요.',
    editProblem: (n) => `${n}번 문제 편집`,
    problemN: (n) => `${n}번 문제`,
    figureTag: '그림',
    moveUp: (n) => `${n}번 문제를 위로`,
    moveDown: (n) => `${n}번 문제를 아래로`,
    duplicate: (n) => `${n}번 문제 복제`,
    remove: (n) => `${n}번 문제 삭제`,
    problemText: '문제 내용',
    problemTextHint: '수식은 $ 기호 사이에 쓰세요: $x^2 + 1$ 또는 $integrate(x, x)$',
    answer: '정답',
    answerHint: '정답지에 들어갑니다. 수식은 $ 기호 사이에 쓰세요.',
    points: '배점',
    space: '풀이 공간(줄 수)',
    fromTemplate: '틀에서 가져오기',
    fromCalculator: '계산기에서 가져오기',
    graphLines: '그래프 줄',
    graphLinesHint: '계산기에서처럼 한 줄에 식 하나씩 쓰세요.',
    xRange: 'x 범위',
    yRange: 'y 범위',
    width: (n) => `너비 ${n}%`,
    axes: '축',
    axisNumbers: '축 눈금 숫자',
    curveLabels: '곡선 이름',
    removeFigure: '그림 삭제',
    addProblem: '문제 추가',
    generate: '문제 생성',
    howMany: '문제 수',
    generateAdd: '생성한 문제 추가',
    mock: '모의고사 한 세트',
    mockNote:
      '수능 수학 시험지처럼 30문항으로 구성합니다: 1–15번과 23–28번은 5지선다형, 16–22번과 29–30번은 단답형, 100점 만점. 정답지에 모든 풀이가 들어갑니다.',
    elective: '선택 과목',
    makeMock: '모의고사 만들기',
    confirmMock: '이 학습지의 문제를 모의고사로 바꿀까요?',
    mockTitle: '수학 영역 모의고사',
    mockSubtitle: (elective) => `공통: 수학Ⅰ, 수학Ⅱ · 선택: ${elective}`,
    classLabel: '반',
    nameLabel: '이름',
    answers: '정답',
    problemPoints: (n) => `[${n}점]`,
    pageFooter: (page, total) => `${page} / ${total}`,
    emptyAnswer: '—',
    noStudy: '계산 엔진에서 연습 문제를 불러오지 못했습니다.',
  },
};
