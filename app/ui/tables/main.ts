// Texts of the worksheet, the graph, the shell, the keypad and sharing.
import type { MessageTable } from '../messages';
import { explainTexts, type ExplainTexts } from './explain';

export type { ExplainTexts } from './explain';

type Num = number | string;

export interface ShapeTexts {
  segment: (l: string) => string;
  line: (equation: string) => string;
  ray: (point: string) => string;
  circle: (point: string, r: string) => string;
  /** n is the number of vertices. */
  polygon: (n: number, a: string) => string;
  path: (n: number, closed: boolean) => string;
}

export interface MainTexts {
  appName: string;
  docTitle: string;
  settings: string;
  angle: string;
  rad: string;
  deg: string;
  numbers: string;
  numberForm: string;
  formExact: string;
  formDecimal: string;
  real: string;
  complex: string;
  language: string;
  keypad: string;
  sheet: string;
  placeholder: string;
  placeholderTex: string;
  lineLabel: (n: Num) => string;
  deleteLine: (n: Num) => string;
  newLine: string;
  updateReady: string;
  shareNeedsWeb: string;
  shareAsFile: string;
  updateNow: string;
  addMore: string;
  addMoreLabel: string;
  newNote: string;
  newFolder: string;
  noteLabel: (n: Num) => string;
  notePlaceholder: string;
  folderUntitled: string;
  folderLabel: (n: Num) => string;
  folderCount: (n: number) => string;
  folderOpen: (title: string) => string;
  folderClose: (title: string) => string;
  folderHide: (title: string) => string;
  folderShow: (title: string) => string;
  newTable: string;
  newTableLabel: string;
  tableLabel: (n: Num) => string;
  tableCell: (column: string, n: Num) => string;
  fitLabel: string;
  fitModel: { linreg: string; quadreg: string; expreg: string; logreg: string };
  graphSettings: string;
  gridLabel: string;
  gridSquares: string;
  gridPolar: string;
  gridNone: string;
  xNumbers: string;
  xDecimal: string;
  xPi: string;
  pointCoords: string;
  rangeLabel: string;
  rangeApply: string;
  rangeNote: string;
  zoomBox: string;
  zoomBoxHint: string;
  graphTools: string;
  graphOptions: string;
  toolName: { select: string; point: string; pen: string };
  pointToolHint: string;
  penHint: string;
  penDone: string;
  picture: string;
  addPicture: string;
  pictureCenter: string;
  pictureWidth: string;
  pictureHeight: string;
  pictureOpacity: string;
  pictureDelete: string;
  pictureHint: string;
  pictureChange: string;
  pictureAngle: string;
  pictureUntitled: string;
  newPicture: string;
  newPictureLabel: string;
  markPoint: (point: string) => string;
  markCrossing: (point: string) => string;
  fitCurves: string;
  dragLine: string;
  sliderSettings: (name: string) => string;
  sliderMin: string;
  sliderMax: string;
  sliderStep: string;
  sliderSpeed: string;
  sliderReset: string;
  editHistory: string;
  undo: string;
  redo: string;
  undoHint: string;
  redoHint: string;
  /** Parameters already joined; an empty text gives the bare word. */
  functionOf: (params: string) => string;
  yes: string;
  no: string;
  pending: string;
  loadingEngine: string;
  noSolution: string;
  allNumbers: string;
  periodicNote: string;
  numericNote: string;
  toExpand: string;
  toFactor: string;
  graph: string;
  graphStyle: string;
  graphView: string;
  examView: string;
  axisNumbers: string;
  curveLabels: string;
  guideEdit: string;
  guideDelete: string;
  guideReset: string;
  guidesBack: (n: Num) => string;
  guideLabel: (text: string) => string;
  zoom: string;
  zoomIn: string;
  zoomOut: string;
  resetView: string;
  exportLabel: string;
  graphOf: (list: string) => string;
  graphEmptyLabel: string;
  graphEmpty: string;
  graphHelp: string;
  graphed: string;
  hiddenLine: string;
  notGraphed: (reason: string) => string;
  defineToGraph: (names: string) => string;
  slider: (name: string) => string;
  styleLine: (n: Num) => string;
  play: (name: string) => string;
  pause: (name: string) => string;
  fieldCurve: string;
  fieldHint: string;
  animation: string;
  animateWhich: string;
  making: (pct: Num) => string;
  video: string;
  recording: (pct: Num) => string;
  noVideo: string;
  share: string;
  linkCopied: string;
  copyThisLink: string;
  sharedOpened: string;
  restore: string;
  /** Ctrl/⌘+S before projects exist: the work is already kept. */
  keptOnDevice: string;
  /** A typed or pasted line longer than the stored limit was cut. */
  lineCut: (limit: Num) => string;
  /** The math engine failed inside and was started again with the lines. */
  engineRestarted: string;
  /** The math engine failed again and again: it is left stopped. */
  engineBroken: string;
  /** The points-of-interest list under the graph: fold it away or open it. */
  hidePoints: string;
  showPoints: (n: Num) => string;
  dismiss: string;
  axes: string;
  view3d: string;
  loading3d: string;
  graph3dOf: (labels: string) => string;
  no3d: string;
  empty3d: string;
  help3d: string;
  domainLegend: (label: string) => string;
  fitNote: (r: string) => string;
  pointsNote: (n: number) => string;
  shapeText: ShapeTexts;
  parametricCurve: (range: string) => string;
  polarCurve: (range: string) => string;
  surfaceCurve: string;
  complexFunction: string;
  poiKind: { 'x-intercept': string; 'y-intercept': string; max: string; min: string; intersection: string };
  poiWith: (n: Num) => string;
  poiNone: string;
  poiOnlyExplicit: string;
  pinPoint: (point: string) => string;
  define: (name: string) => string;
  tryTitle: string;
  lines: string;
  definitions: string;
  theme: string;
  themeName: { system: string; light: string; dark: string };
  themeButton: (theme: string) => string;
  switchLanguage: string;
  switchLanguageLabel: string;
  keypadToggle: string;
  mathHint: string;
  moreExport: string;
  history: string;
  functions: string;
  practice: string;
  tutorial: string;
  noDefinitions: string;
  noHistory: string;
  clearHistory: string;
  insert: (text: string) => string;
  goToLine: (name: string) => string;
  locked: string;
  changeable: string;
  moveLeft: string;
  power: string;
  keypadTab: { num: string; abc: string; func: string; calc: string; sym: string };
  keyPrime: string;
  keySubscript: string;
  keyDefinite: string;
  keyIntegral: string;
  keyDerivative: string;
  keySecond: string;
  keyLimit: string;
  keySum: string;
  keyMatrix: (n: Num) => string;
  keyPiecewise: string;
  keyAddRow: string;
  keyRestrict: string;
  keyPoint: string;
  moveRight: string;
  backspace: string;
  enter: string;
  ex: ExplainTexts;
}

function enPolygon(n: number, a: string): string {
  // A count below 3 means the vertex count is not known.
  if (!(n >= 3)) return `Polygon, area ${a}`;
  if (n === 3) return `Triangle, area ${a}`;
  if (n === 4) return `Quadrilateral, area ${a}`;
  return `${n}-gon, area ${a}`;
}

function koPolygon(n: number, a: string): string {
  if (!(n >= 3)) return `다각형, 넓이 ${a}`;
  if (n === 3) return `삼각형, 넓이 ${a}`;
  if (n === 4) return `사각형, 넓이 ${a}`;
  return `${n}각형, 넓이 ${a}`;
}

export const mainTexts: MessageTable<MainTexts> = {
  en: {
    appName: 'Vellumo',
    docTitle: 'Vellumo: graphs, exact math and geometry',
    settings: 'Calculation settings',
    angle: 'Angle unit',
    rad: 'Rad',
    deg: 'Deg',
    numbers: 'Number system',
    numberForm: 'Show numbers as',
    formExact: 'Exact',
    formDecimal: 'Decimal',
    real: 'Real',
    complex: 'Complex',
    language: 'Language',
    keypad: 'Keypad',
    sheet: 'Worksheet',
    placeholder: 'Type math, or let f(x) = …',
    placeholderTex: '\\text{Type math, or let }f(x)=\\ldots',
    lineLabel: (n) => `Line ${n}`,
    deleteLine: (n) => `Delete line ${n}`,
    newLine: 'New line',
    updateReady: 'A new version is ready.',
    shareNeedsWeb: 'Links need the web version of this app. Save the graph as a file to send it instead.',
    shareAsFile: 'Save as a file',
    updateNow: 'Reload to update',
    addMore: 'Add',
    addMoreLabel: 'Add a table, note or folder',
    newNote: 'Note',
    newFolder: 'Folder',
    noteLabel: (n) => `Note, line ${n}`,
    notePlaceholder: 'Write a note',
    folderUntitled: 'Folder',
    folderLabel: (n) => `Folder name, line ${n}`,
    folderCount: (n) => (n === 1 ? `${n} line` : `${n} lines`),
    folderOpen: (title) => `Open ${title}`,
    folderClose: (title) => `Fold ${title} away`,
    folderHide: (title) => `Hide ${title} from the graph`,
    folderShow: (title) => `Show ${title} on the graph`,
    newTable: 'Table',
    newTableLabel: 'Add a table of points',
    tableLabel: (n) => `Table, line ${n}`,
    tableCell: (column, n) => `${column}, row ${n}`,
    fitLabel: 'Fit',
    fitModel: { linreg: 'Linear', quadreg: 'Quadratic', expreg: 'Exponential', logreg: 'Logarithmic' },
    graphSettings: 'Graph settings',
    gridLabel: 'Grid',
    gridSquares: 'Squares',
    gridPolar: 'Polar',
    gridNone: 'None',
    xNumbers: 'x-axis numbers',
    xDecimal: '1, 2, 3',
    xPi: 'π/2, π',
    pointCoords: 'Coordinates beside points',
    rangeLabel: 'Window',
    rangeApply: 'Show this window',
    rangeNote: 'x and y keep the same scale, so the window shown may be a little larger.',
    zoomBox: 'Zoom to an area',
    zoomBoxHint: 'Zoom to an area: drag a box (or hold Shift and drag)',
    graphTools: 'Graph tools',
    graphOptions: 'Graph options',
    toolName: { select: 'Move', point: 'Point', pen: 'Pen' },
    pointToolHint:
      'Click to drop a point. Near a curve it lands on the curve; near a crossing or a special point, on it. Shift places it freely.',
    penHint: 'Pen: click for a corner, drag for a curve. Click the first point to close; Enter or Esc to finish.',
    penDone: 'Finish the curve',
    picture: 'Image',
    addPicture: 'Add an image',
    pictureCenter: 'Centre',
    pictureWidth: 'Width',
    pictureHeight: 'Height',
    pictureOpacity: 'Opacity',
    pictureDelete: 'Delete image',
    pictureHint: 'Drag to move, a corner to resize (Shift keeps proportions), the top handle to turn.',
    pictureChange: 'Change image',
    pictureAngle: 'Angle',
    pictureUntitled: 'Image',
    newPicture: 'Image',
    newPictureLabel: 'An image under the graph',
    markPoint: (point) => `Mark ${point} as a point`,
    markCrossing: (point) => `Mark the crossing ${point}`,
    fitCurves: 'Fit to the graph',
    dragLine: 'Drag to move this line (or Alt+↑ / Alt+↓ while typing in it)',
    sliderSettings: (name) => `Slider settings for ${name}`,
    sliderMin: 'Min',
    sliderMax: 'Max',
    sliderStep: 'Step',
    sliderSpeed: 'Speed',
    sliderReset: 'Reset',
    editHistory: 'Edit history',
    undo: 'Undo',
    redo: 'Redo',
    undoHint: 'Undo (Ctrl+Z)',
    redoHint: 'Redo (Ctrl+Shift+Z)',
    functionOf: (params) => (params ? `function of ${params}` : 'function'),
    yes: 'True',
    no: 'False',
    pending: 'Calculating…',
    loadingEngine: 'Loading the symbolic engine, first time only…',
    noSolution: 'No solution',
    allNumbers: 'Every number is a solution',
    periodicNote: 'n is any whole number',
    numericNote: 'found numerically',
    toExpand: 'Expand',
    toFactor: 'Factor',
    graph: 'Graph',
    graphStyle: 'Figure style',
    graphView: 'Graph',
    examView: 'Exam figure',
    axisNumbers: 'Axis numbers',
    curveLabels: 'Curve labels',
    guideEdit: 'Edit',
    guideDelete: 'Delete',
    guideReset: 'As drawn',
    guidesBack: (n) => `Show ${n} hidden`,
    guideLabel: (text) => `Length ${text}: click to select, double-click to edit`,
    zoom: 'Zoom',
    zoomIn: 'Zoom in',
    zoomOut: 'Zoom out',
    resetView: 'Reset view',
    exportLabel: 'Export',
    graphOf: (list) => `Graph of ${list}`,
    graphEmptyLabel: 'Empty graph',
    graphEmpty: 'Nothing to graph yet. Lines with x and y, functions and points show up here.',
    graphHelp:
      'Drag to move, scroll or pinch to zoom. Drag a point given as let A = (x, y) to move it; hold Shift for finer steps. With the graph focused: arrow keys move, + and − zoom, 0 resets.',
    graphed: 'Shown on the graph',
    hiddenLine: 'Hidden from the graph',
    notGraphed: (reason) => `Not graphed: ${reason}`,
    defineToGraph: (names) => `Define ${names} to graph this`,
    slider: (name) => `${name} slider`,
    styleLine: (n) => `Colour and style of line ${n}`,
    play: (name) => `Play ${name}`,
    pause: (name) => `Pause ${name}`,
    fieldCurve: 'Slope field: click the graph to draw a solution curve',
    fieldHint: 'Click the graph to draw a solution curve through that point. It is added to the line as a point.',
    animation: 'Animation',
    animateWhich: 'Slider to animate',
    making: (pct) => `Making… ${pct}%`,
    video: 'Video',
    recording: (pct) => `Recording… ${pct}%`,
    noVideo: "This browser can't record video. Try the GIF.",
    share: 'Share',
    linkCopied: 'Link copied. Anyone with it sees this worksheet.',
    copyThisLink: 'Copy this link:',
    sharedOpened: 'You opened a shared worksheet.',
    restore: 'Bring back my worksheet',
    keptOnDevice: 'Your work is saved on this device as you go. Named projects are coming in a later version.',
    lineCut: (limit) => `A line holds at most ${limit} characters; the rest was left out.`,
    engineRestarted: 'The math engine hit a problem and was restarted. Your lines are safe.',
    engineBroken:
      'The math engine keeps failing on these lines. Remove the line you changed last, then reload the page.',
    hidePoints: 'Hide the points',
    showPoints: (n) => `Show the points (${n})`,
    dismiss: 'Dismiss',
    axes: 'Axes',
    view3d: '3D',
    loading3d: 'Loading the 3D view…',
    graph3dOf: (labels) => `3D graph of ${labels}`,
    no3d: "This browser can't show 3D graphics.",
    empty3d:
      'Nothing to show in 3D yet. Surfaces z = f(x, y), functions of two variables and functions of z appear here.',
    help3d:
      'Drag to turn, scroll or pinch to zoom, right-drag to move. With the view focused: arrow keys turn and tilt, 0 resets. x and y run from −5 to 5; very high parts are left out.',
    domainLegend: (label) =>
      `Colours show ${label}: the hue is its angle (red is positive, cyan negative), dark means near 0 and light means large. Zeros and poles are where all colours meet.`,
    fitNote: (r) => `R² = ${r}`,
    pointsNote: (n) => (n === 1 ? `${n} point, plotted` : `${n} points, plotted`),
    shapeText: {
      segment: (l) => `Segment, length ${l}`,
      line: (equation) => `Line ${equation}`,
      ray: (point) => `Ray from ${point}`,
      circle: (point, r) => `Circle, centre ${point}, radius ${r}`,
      polygon: enPolygon,
      path: (n, closed) => `Curve through ${n} points${closed ? ', closed' : ''}`,
    },
    parametricCurve: (range) => (range ? `Parametric curve, ${range}` : 'Parametric curve'),
    polarCurve: (range) => (range ? `Polar curve, ${range}` : 'Polar curve'),
    surfaceCurve: 'Surface, shown in the 3D view',
    complexFunction: 'Complex function: select it to colour the graph, or open 3D',
    poiKind: {
      'x-intercept': 'x-intercept',
      'y-intercept': 'y-intercept',
      max: 'Maximum',
      min: 'Minimum',
      intersection: 'Intersection',
    },
    poiWith: (n) => `with line ${n}`,
    poiNone: 'No intercepts, turning points or intersections in view. Move or zoom to look further.',
    poiOnlyExplicit: 'Points of interest are found for curves written as y = f(x).',
    pinPoint: (point) => `Keep ${point} marked`,
    define: (name) => `Define ${name}`,
    tryTitle: 'Try one of these',
    lines: 'Expressions',
    definitions: 'Names',
    theme: 'Theme',
    themeName: { system: 'Match system', light: 'Light', dark: 'Dark' },
    themeButton: (theme) => `Theme: ${theme}`,
    switchLanguage: '한국어',
    switchLanguageLabel: 'Switch to Korean',
    keypadToggle: 'Show keypad',
    mathHint:
      'Type ^ for a power, _ for a subscript, / for a fraction. LaTeX names work without the backslash: alpha, neq, approx, in, to, RR, int, sum, lim, sqrt. Short ones (in, to, le) turn into symbols when the word ends. For a piecewise function type cases (Tab moves between boxes, Enter adds a row), or write {x < 0: -x, x^2}.',
    moreExport: 'More ways to export',
    history: 'History',
    functions: 'Formulas',
    practice: 'Practice',
    tutorial: 'Tutorial',
    noDefinitions: 'Nothing defined yet. Start a line with let or const to name a value or a function.',
    noHistory: 'Press Enter on a line and its result is kept here.',
    clearHistory: 'Clear history',
    insert: (text) => `Insert ${text} as a new line`,
    goToLine: (name) => `Go to the line that defines ${name}`,
    locked: 'const',
    changeable: 'let',
    moveLeft: 'Move left',
    power: 'Power',
    keypadTab: { num: 'Numbers', abc: 'Letters', func: 'Functions', calc: 'Calculus and matrices', sym: 'Symbols' },
    keyPrime: 'Prime (derivative)',
    keySubscript: 'Subscript',
    keyDefinite: 'Definite integral',
    keyIntegral: 'Integral',
    keyDerivative: 'Derivative',
    keySecond: 'Second derivative',
    keyLimit: 'Limit',
    keySum: 'Sum',
    keyMatrix: (n) => `${n} by ${n} matrix`,
    keyPiecewise: 'Piecewise function (cases)',
    keyAddRow: 'Add a row to the cases',
    keyRestrict: 'Restriction in braces',
    keyPoint: 'Point',
    moveRight: 'Move right',
    backspace: 'Delete character',
    enter: 'Enter',
    ex: explainTexts.en,
  },
  ko: {
    appName: 'Vellumo',
    docTitle: 'Vellumo: 그래프, 정확한 계산, 기하',
    settings: '계산 설정',
    angle: '각도 단위',
    rad: '라디안',
    deg: '도',
    numbers: '수 체계',
    numberForm: '수 표시 방식',
    formExact: '분수',
    formDecimal: '소수',
    real: '실수',
    complex: '복소수',
    language: '언어',
    keypad: '키패드',
    sheet: '작업지',
    placeholder: '수식을 입력하거나 let f(x) = …',
    placeholderTex: '\\text{수식을 입력하거나 let }f(x)=\\ldots',
    lineLabel: (n) => `${n}번 줄`,
    deleteLine: (n) => `${n}번 줄 삭제`,
    newLine: '새 줄',
    updateReady: '새 버전이 준비되었습니다.',
    shareNeedsWeb: '링크는 이 앱의 웹 버전에서만 쓸 수 있습니다. 대신 그래프를 파일로 저장해 보내세요.',
    shareAsFile: '파일로 저장',
    updateNow: '새로고침하여 업데이트',
    addMore: '추가',
    addMoreLabel: '표, 메모 또는 폴더 추가',
    newNote: '메모',
    newFolder: '폴더',
    noteLabel: (n) => `메모, ${n}번 줄`,
    notePlaceholder: '메모를 쓰세요',
    folderUntitled: '폴더',
    folderLabel: (n) => `폴더 이름, ${n}번 줄`,
    folderCount: (n) => `${n}줄`,
    folderOpen: (title) => `${title} 펼치기`,
    folderClose: (title) => `${title} 접기`,
    folderHide: (title) => `그래프에서 ${title} 숨기기`,
    folderShow: (title) => `그래프에 ${title} 표시`,
    newTable: '표',
    newTableLabel: '점 좌표 표 추가',
    tableLabel: (n) => `표, ${n}번 줄`,
    tableCell: (column, n) => `${column}, ${n}행`,
    fitLabel: '회귀',
    fitModel: { linreg: '일차', quadreg: '이차', expreg: '지수', logreg: '로그' },
    graphSettings: '그래프 설정',
    gridLabel: '격자',
    gridSquares: '정사각형',
    gridPolar: '극좌표',
    gridNone: '없음',
    xNumbers: 'x축 눈금',
    xDecimal: '1, 2, 3',
    xPi: 'π/2, π',
    pointCoords: '점 옆에 좌표 표시',
    rangeLabel: '표시 범위',
    rangeApply: '이 범위 보기',
    rangeNote: 'x와 y의 눈금 비율이 같게 유지되므로 실제 범위는 조금 더 넓을 수 있습니다.',
    zoomBox: '영역 확대',
    zoomBoxHint: '영역 확대: 상자를 드래그하세요(또는 Shift를 누른 채 드래그)',
    graphTools: '그래프 도구',
    graphOptions: '그래프 옵션',
    toolName: { select: '이동', point: '점', pen: '펜' },
    pointToolHint:
      '클릭하면 점을 찍습니다. 곡선 가까이에서는 곡선 위에, 교점이나 특별한 점 가까이에서는 그 점에 놓입니다. Shift를 누르면 자유롭게 놓습니다.',
    penHint: '펜: 클릭하면 꼭짓점, 드래그하면 곡선입니다. 첫 점을 클릭하면 닫히고, Enter나 Esc로 끝냅니다.',
    penDone: '곡선 완성',
    picture: '이미지',
    addPicture: '이미지 추가',
    pictureCenter: '중심',
    pictureWidth: '너비',
    pictureHeight: '높이',
    pictureOpacity: '불투명도',
    pictureDelete: '이미지 삭제',
    pictureHint: '드래그하면 이동, 모서리는 크기 조절(Shift는 비율 유지), 위쪽 손잡이는 회전입니다.',
    pictureChange: '이미지 바꾸기',
    pictureAngle: '각도',
    pictureUntitled: '이미지',
    newPicture: '이미지',
    newPictureLabel: '그래프 아래에 까는 이미지',
    markPoint: (point) => `${point}을(를) 점으로 표시`,
    markCrossing: (point) => `교점 ${point} 표시`,
    fitCurves: '그래프에 맞추기',
    dragLine: '드래그하여 이 줄을 옮기세요(입력 중에는 Alt+↑ / Alt+↓)',
    sliderSettings: (name) => `${name} 슬라이더 설정`,
    sliderMin: '최솟값',
    sliderMax: '최댓값',
    sliderStep: '간격',
    sliderSpeed: '속도',
    sliderReset: '초기화',
    editHistory: '편집 기록',
    undo: '실행 취소',
    redo: '다시 실행',
    undoHint: '실행 취소 (Ctrl+Z)',
    redoHint: '다시 실행 (Ctrl+Shift+Z)',
    functionOf: (params) => (params ? `${params}에 대한 함수` : '함수'),
    yes: '참',
    no: '거짓',
    pending: '계산 중…',
    loadingEngine: '기호 계산 엔진을 불러오는 중(처음 한 번만)…',
    noSolution: '해 없음',
    allNumbers: '모든 수가 해입니다',
    periodicNote: 'n은 임의의 정수',
    numericNote: '수치적으로 구함',
    toExpand: '전개',
    toFactor: '인수분해',
    graph: '그래프',
    graphStyle: '그림 양식',
    graphView: '그래프',
    examView: '시험지 그림',
    axisNumbers: '축 눈금 숫자',
    curveLabels: '곡선 이름',
    guideEdit: '편집',
    guideDelete: '삭제',
    guideReset: '그린 대로',
    guidesBack: (n) => `숨긴 ${n}개 보이기`,
    guideLabel: (text) => `길이 ${text}: 클릭하면 선택, 두 번 클릭하면 편집`,
    zoom: '확대/축소',
    zoomIn: '확대',
    zoomOut: '축소',
    resetView: '보기 초기화',
    exportLabel: '내보내기',
    graphOf: (list) => `${list}의 그래프`,
    graphEmptyLabel: '빈 그래프',
    graphEmpty: '아직 그릴 것이 없습니다. x와 y가 있는 줄, 함수, 점이 여기에 나타납니다.',
    graphHelp:
      '드래그하면 이동, 스크롤이나 핀치로 확대/축소합니다. let A = (x, y)로 정한 점은 드래그해 옮길 수 있고, Shift를 누르면 더 잘게 움직입니다. 그래프에 초점이 있을 때: 화살표 키로 이동, + 와 − 로 확대/축소, 0 으로 초기화.',
    graphed: '그래프에 표시됨',
    hiddenLine: '그래프에서 숨김',
    notGraphed: (reason) => `그리지 못함: ${reason}`,
    defineToGraph: (names) => `그래프로 그리려면 ${names}을(를) 정의하세요`,
    slider: (name) => `${name} 슬라이더`,
    styleLine: (n) => `${n}번 줄의 색과 스타일`,
    play: (name) => `${name} 재생`,
    pause: (name) => `${name} 일시 정지`,
    fieldCurve: '기울기장: 그래프를 클릭하면 해 곡선을 그립니다',
    fieldHint: '그래프를 클릭하면 그 점을 지나는 해 곡선을 그립니다. 그 점은 이 줄에 추가됩니다.',
    animation: '애니메이션',
    animateWhich: '움직일 슬라이더',
    making: (pct) => `만드는 중… ${pct}%`,
    video: '동영상',
    recording: (pct) => `녹화 중… ${pct}%`,
    noVideo: '이 브라우저는 동영상을 녹화할 수 없습니다. GIF를 사용해 보세요.',
    share: '공유',
    linkCopied: '링크를 복사했습니다. 링크가 있는 사람은 누구나 이 작업지를 볼 수 있습니다.',
    copyThisLink: '이 링크를 복사하세요:',
    sharedOpened: '공유된 작업지를 열었습니다.',
    restore: '내 작업지 되돌리기',
    keptOnDevice: '작업은 입력하는 대로 이 기기에 저장됩니다. 이름 붙인 프로젝트는 다음 버전에서 쓸 수 있습니다.',
    lineCut: (limit) => `한 줄에는 ${limit}자까지 들어갑니다. 나머지는 넣지 않았습니다.`,
    engineRestarted: '계산 엔진에 문제가 생겨 다시 시작했습니다. 입력한 줄은 그대로 있습니다.',
    engineBroken: '계산 엔진이 이 줄들에서 계속 멈춥니다. 마지막으로 바꾼 줄을 지운 뒤 페이지를 다시 불러오세요.',
    hidePoints: '점 목록 숨기기',
    showPoints: (n) => `점 목록 보기 (${n})`,
    dismiss: '닫기',
    axes: '축',
    view3d: '3D',
    loading3d: '3D 보기를 불러오는 중…',
    graph3dOf: (labels) => `${labels}의 3D 그래프`,
    no3d: '이 브라우저는 3D 그래픽을 표시할 수 없습니다.',
    empty3d: '아직 3D로 보여 줄 것이 없습니다. 곡면 z = f(x, y), 두 변수 함수, z의 함수가 여기에 나타납니다.',
    help3d:
      '드래그하면 회전, 스크롤이나 핀치로 확대/축소, 오른쪽 드래그로 이동합니다. 보기에 초점이 있을 때: 화살표 키로 회전하고 기울이며, 0 으로 초기화합니다. x와 y는 −5부터 5까지이고, 너무 높은 부분은 생략됩니다.',
    domainLegend: (label) =>
      `색은 ${label}을(를) 나타냅니다: 색상은 편각(빨강은 양수, 청록은 음수), 어두울수록 0에 가깝고 밝을수록 큽니다. 모든 색이 모이는 곳이 영점과 극점입니다.`,
    fitNote: (r) => `R² = ${r}`,
    pointsNote: (n) => `점 ${n}개, 그래프에 표시`,
    shapeText: {
      segment: (l) => `선분, 길이 ${l}`,
      line: (equation) => `직선 ${equation}`,
      ray: (point) => `${point}에서 시작하는 반직선`,
      circle: (point, r) => `원, 중심 ${point}, 반지름 ${r}`,
      polygon: koPolygon,
      path: (n, closed) => `점 ${n}개를 지나는 곡선${closed ? ', 닫힘' : ''}`,
    },
    parametricCurve: (range) => (range ? `매개변수 곡선, ${range}` : '매개변수 곡선'),
    polarCurve: (range) => (range ? `극곡선, ${range}` : '극곡선'),
    surfaceCurve: '곡면, 3D 보기에 표시',
    complexFunction: '복소 함수: 선택하면 그래프에 색으로 나타나고, 3D로도 볼 수 있습니다',
    poiKind: {
      'x-intercept': 'x절편',
      'y-intercept': 'y절편',
      max: '극대',
      min: '극소',
      intersection: '교점',
    },
    poiWith: (n) => `${n}번 줄과`,
    poiNone: '보이는 범위에 절편, 극점, 교점이 없습니다. 이동하거나 확대/축소해 더 찾아보세요.',
    poiOnlyExplicit: '주요 점은 y = f(x) 꼴의 곡선에서만 찾습니다.',
    pinPoint: (point) => `${point} 계속 표시`,
    define: (name) => `${name} 정의하기`,
    tryTitle: '이 중 하나를 해 보세요',
    lines: '수식',
    definitions: '이름',
    theme: '테마',
    themeName: { system: '시스템 설정 따르기', light: '밝게', dark: '어둡게' },
    themeButton: (theme) => `테마: ${theme}`,
    switchLanguage: 'English',
    switchLanguageLabel: '영어로 바꾸기',
    keypadToggle: '키패드 보기',
    mathHint:
      '거듭제곱은 ^, 아래 첨자는 _, 분수는 / 를 입력하세요. LaTeX 이름은 백슬래시 없이 씁니다: alpha, neq, approx, in, to, RR, int, sum, lim, sqrt. 짧은 이름(in, to, le)은 단어가 끝나면 기호로 바뀝니다. 구간별 함수는 cases를 입력하거나(Tab으로 칸 이동, Enter로 행 추가) {x < 0: -x, x^2}처럼 쓰세요.',
    moreExport: '다른 형식으로 내보내기',
    history: '기록',
    functions: '공식',
    practice: '연습',
    tutorial: '길잡이',
    noDefinitions: '아직 정의한 것이 없습니다. 줄을 let 또는 const로 시작해 값이나 함수에 이름을 붙이세요.',
    noHistory: '줄에서 Enter를 누르면 그 결과가 여기에 남습니다.',
    clearHistory: '기록 지우기',
    insert: (text) => `${text}을(를) 새 줄로 넣기`,
    goToLine: (name) => `${name}을(를) 정의한 줄로 가기`,
    locked: 'const',
    changeable: 'let',
    moveLeft: '왼쪽으로 이동',
    power: '거듭제곱',
    keypadTab: { num: '숫자', abc: '문자', func: '함수', calc: '미적분과 행렬', sym: '기호' },
    keyPrime: '프라임(도함수)',
    keySubscript: '아래 첨자',
    keyDefinite: '정적분',
    keyIntegral: '적분',
    keyDerivative: '미분',
    keySecond: '이계도함수',
    keyLimit: '극한',
    keySum: '합',
    keyMatrix: (n) => `${n}×${n} 행렬`,
    keyPiecewise: '구간별 함수(cases)',
    keyAddRow: 'cases에 행 추가',
    keyRestrict: '중괄호 안의 제한 조건',
    keyPoint: '점',
    moveRight: '오른쪽으로 이동',
    backspace: '한 글자 지우기',
    enter: '입력',
    ex: explainTexts.ko,
  },
};
