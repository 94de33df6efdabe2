// The geometry tool: toolbar, board, menus, objects list, properties and export.
import type { MessageTable } from '../messages';

type Num = number | string;

export type GeoToolId =
  | 'select'
  | 'bezier'
  | 'point'
  | 'segment'
  | 'line'
  | 'ray'
  | 'rect'
  | 'triangle'
  | 'regular'
  | 'polygon'
  | 'circle'
  | 'ellipse'
  | 'pen'
  | 'angle'
  | 'midpoint'
  | 'perpendicular'
  | 'parallel'
  | 'bisector'
  | 'intersection'
  | 'compass'
  | 'reflect'
  | 'rotate';

export type GeoKind =
  | 'point'
  | 'midpoint'
  | 'intersection'
  | 'reflect'
  | 'rotate'
  | 'segment'
  | 'line'
  | 'ray'
  | 'perpendicular'
  | 'parallel'
  | 'bisector'
  | 'circle'
  | 'compass'
  | 'polygon'
  | 'angle'
  | 'text'
  | 'regular'
  | 'vertex'
  | 'ellipse'
  | 'path'
  | 'image';

export interface GeometryTexts {
  toolbar: string;
  canvas: string;
  panel: string;
  propertiesTab: string;
  objectsTab: string;
  sendToGraph: string;
  sentLines: (n: number) => string;
  openGraph: string;
  toolNames: Record<GeoToolId, string>;
  /** Hint line texts by the number of picks made. */
  toolHints: Record<GeoToolId, string[]>;
  groups: { line: string; shape: string; construct: string };
  groupTools: (group: string) => string;
  toolTitle: (name: string, key: string) => string;
  pickCount: (picks: Num, needed: Num) => string;
  snapWords: { aligned: string; point: string; midpoint: string; intersection: string; grid: string };
  sides: string;
  turnBy: string;
  regularShape: string;
  fromCentre: string;
  pickLine: string;
  pickCurve: string;
  noCrossing: string;
  sidesApart: string;
  strokeUnread: string;
  tooManyConstraints: string;
  shortcuts: string;
  close: string;
  shortcutRows: {
    proportions: string;
    fromCentre: string;
    pan: string;
    panKeys: string;
    zoom: string;
    zoomKeys: string;
    nudge: string;
    nudgeKeys: string;
    duplicate: string;
    selectAll: string;
    undoRedo: string;
    undoRedoKeys: string;
    delete: string;
    cancel: string;
  };
  undo: string;
  redo: string;
  snap: string;
  snapGrid: string;
  snapPoints: string;
  snapGuides: string;
  view: string;
  grid: string;
  axes: string;
  examView: string;
  showEverything: string;
  kinds: Record<GeoKind, string>;
  kindOf: (kind: string, parents: string) => string;
  deleteObject: (name: string) => string;
  empty: string;
  clear: string;
  menu: {
    sideLengths: string;
    angles: string;
    hideLabels: string;
    resetLabels: string;
    duplicate: string;
    copy: string;
    paste: string;
    delete: string;
    properties: string;
  };
  headOne: (name: string, kind: string) => string;
  headMany: (n: Num) => string;
  document: string;
  colour: string;
  defaultColour: string;
  colourN: (n: Num) => string;
  pickColour: string;
  hexColour: string;
  selectHint: string;
  pointNames: string;
  autoTicks: string;
  sidesSection: string;
  anglesSection: string;
  sideTitle: (xy: string) => string;
  angleTitle: (xyz: string) => string;
  segmentTitle: (xy: string) => string;
  radius: string;
  width: string;
  height: string;
  keepProportions: string;
  opacity: string;
  percent: (n: Num) => string;
  name: string;
  showRow: (title: string) => string;
  hideRow: (title: string) => string;
  held: (title: string) => string;
  lengthField: (title: string) => string;
  angleField: (title: string) => string;
  approximate: string;
  labelField: (title: string) => string;
  labelPlaceholder: string;
  tickMark: (title: string) => string;
  numbers: string;
  exact: string;
  decimal: string;
  places: string;
  noUnit: string;
  otherUnit: string;
  customUnit: string;
  angleForms: string;
  degrees: string;
  inverseTrig: string;
  inverseTrigTitle: string;
  image: string;
  imageTitle: string;
  export: string;
  exportSelection: string;
  exportAll: string;
  margin: string;
  copyImage: string;
  nothingToExport: string;
  copiedBoth: string;
  copiedImage: string;
  copyRefused: string;
}

export const geometryTexts: MessageTable<GeometryTexts> = {
  en: {
    toolbar: 'Geometry tools',
    canvas: 'Geometry canvas',
    panel: 'Objects',
    propertiesTab: 'Properties',
    objectsTab: 'Objects',
    sendToGraph: 'Send to graph',
    sentLines: (n) => (n === 1 ? `Added ${n} line to the graph` : `Added ${n} lines to the graph`),
    openGraph: 'Open graph',
    toolNames: {
      select: 'Select',
      bezier: 'Pen',
      point: 'Point',
      segment: 'Segment',
      line: 'Line',
      ray: 'Ray',
      rect: 'Rectangle',
      triangle: 'Triangle',
      regular: 'Regular polygon',
      polygon: 'Polygon',
      circle: 'Circle',
      ellipse: 'Ellipse',
      pen: 'Freehand',
      angle: 'Angle',
      midpoint: 'Midpoint',
      perpendicular: 'Perpendicular',
      parallel: 'Parallel',
      bisector: 'Bisector',
      intersection: 'Intersect',
      compass: 'Compass',
      reflect: 'Reflect',
      rotate: 'Rotate',
    },
    toolHints: {
      select: ['Click to select; drag on empty space to select several. Hold Shift to keep proportions.'],
      bezier: [
        'Click for a corner, drag for a curve. Click the first point to close; Enter or Esc to finish. Alt-drag a handle to break it.',
      ],
      point: ['Click to place a point.'],
      segment: ['Drag from one end to the other (Shift: 15° steps), or click both ends.', 'Pick the second end.'],
      line: ['Pick a point on the line.', 'Pick a second point.'],
      ray: ['Pick where the ray starts.', 'Pick a point it passes through.'],
      rect: ['Drag to draw. Shift makes a square, Alt draws from the centre.', 'Click the opposite corner.'],
      triangle: [
        'Drag to draw. Shift makes it equilateral, Alt draws from the centre.',
        'Click the opposite corner of its box.',
      ],
      regular: ['Pick the first corner.', 'Pick the next corner; the polygon is drawn to the left of that side.'],
      polygon: ['Click or drag to place corners.', 'Place the next corner. Click the first corner again to close it.'],
      circle: [
        'Press on the centre and drag out to the radius, or click the centre then a point on it.',
        'Pick a point on the circle.',
      ],
      ellipse: [
        'Drag to draw. Shift makes a circle, Alt draws from the centre.',
        'Click the opposite corner of its box.',
      ],
      pen: ['Draw a line, circle or polygon by hand; it is straightened for you.'],
      angle: [
        'Press on one side and drag to the side next to it to mark the angle between them, or click three points.',
        'Pick the vertex.',
        'Pick a point on the second arm.',
      ],
      midpoint: ['Pick the first point.', 'Pick the second point.'],
      perpendicular: ['Pick a line or segment.', 'Pick the point it goes through.'],
      parallel: ['Pick a line or segment.', 'Pick the point it goes through.'],
      bisector: ['Pick the first point.', 'Pick the second point.'],
      intersection: ['Pick the first line or circle.', 'Pick the second one.'],
      compass: ['Pick the first end of the radius.', 'Pick the second end of the radius.', 'Pick the centre.'],
      reflect: ['Pick the point to reflect.', 'Pick the mirror line.'],
      rotate: ['Pick the point to turn.', 'Pick the centre.'],
    },
    groups: { line: 'Line', shape: 'Shape', construct: 'Construct' },
    groupTools: (group) => `${group} tools`,
    toolTitle: (name, key) => `${name} (${key})`,
    pickCount: (picks, needed) => ` (${picks}/${needed})`,
    snapWords: { aligned: 'aligned', point: 'point', midpoint: 'midpoint', intersection: 'intersection', grid: 'grid' },
    sides: 'Sides',
    turnBy: 'Turn by',
    regularShape: 'Regular shape',
    fromCentre: 'From centre',
    pickLine: 'Pick a line, ray or segment.',
    pickCurve: 'Pick a line, segment, ray or circle.',
    noCrossing: 'Those two don’t cross.',
    sidesApart: 'Those two sides don’t meet at a point.',
    strokeUnread: 'That stroke didn’t read as a line, circle or polygon. Try again a little more carefully.',
    tooManyConstraints: 'Those values can’t all hold at once; this is the closest shape.',
    shortcuts: 'Keyboard shortcuts',
    close: 'Close',
    shortcutRows: {
      proportions: 'Keep proportions, 15° steps',
      fromCentre: 'From the centre',
      pan: 'Pan',
      panKeys: 'Space + drag',
      zoom: 'Zoom',
      zoomKeys: '⌘ + scroll',
      nudge: 'Nudge, one grid step',
      nudgeKeys: '← →, Shift',
      duplicate: 'Duplicate',
      selectAll: 'Select all',
      undoRedo: 'Undo, redo',
      undoRedoKeys: '⌘Z, ⇧⌘Z',
      delete: 'Delete',
      cancel: 'Cancel, deselect',
    },
    undo: 'Undo (⌘Z)',
    redo: 'Redo (⇧⌘Z)',
    snap: 'Snap',
    snapGrid: 'Grid',
    snapPoints: 'Midpoints and crossings',
    snapGuides: 'Alignment guides',
    view: 'View',
    grid: 'Grid',
    axes: 'Axes',
    examView: 'Exam view',
    showEverything: 'Show everything',
    kinds: {
      point: 'point',
      midpoint: 'midpoint',
      intersection: 'intersection',
      reflect: 'reflection',
      rotate: 'turned point',
      segment: 'segment',
      line: 'line',
      ray: 'ray',
      perpendicular: 'perpendicular',
      parallel: 'parallel',
      bisector: 'bisector',
      circle: 'circle',
      compass: 'circle',
      polygon: 'polygon',
      angle: 'angle',
      text: 'label',
      regular: 'regular polygon',
      vertex: 'corner',
      ellipse: 'ellipse',
      path: 'pen path',
      image: 'image',
    },
    kindOf: (kind, parents) => (parents ? `${kind} of ${parents}` : kind),
    deleteObject: (name) => `Delete ${name}`,
    empty: 'Nothing here yet. Pick a tool and click on the canvas.',
    clear: 'Clear',
    menu: {
      sideLengths: 'Show all side lengths',
      angles: 'Show all angles',
      hideLabels: 'Hide all labels',
      resetLabels: 'Reset label positions',
      duplicate: 'Duplicate',
      copy: 'Copy',
      paste: 'Paste',
      delete: 'Delete',
      properties: 'Properties…',
    },
    headOne: (name, kind) => `${name} · ${kind}`,
    headMany: (n) => `${n} selected`,
    document: 'Document',
    colour: 'Colour',
    defaultColour: 'Default colour',
    colourN: (n) => `Colour ${n}`,
    pickColour: 'Pick any colour',
    hexColour: 'Hex colour',
    selectHint: 'Select a shape to show its sides and angles.',
    pointNames: 'Point names',
    autoTicks: 'Mark equal sides by themselves',
    sidesSection: 'Sides',
    anglesSection: 'Angles',
    sideTitle: (xy) => `Side ${xy}`,
    angleTitle: (xyz) => `∠${xyz}`,
    segmentTitle: (xy) => `Segment ${xy}`,
    radius: 'Radius',
    width: 'Width',
    height: 'Height',
    keepProportions: 'Keep proportions',
    opacity: 'Opacity',
    percent: (n) => `${n}%`,
    name: 'Name',
    showRow: (title) => `Show ${title}`,
    hideRow: (title) => `Hide ${title}`,
    held: (title) => `${title} is held at the typed value. Click to let it go.`,
    lengthField: (title) => `${title} Length`,
    angleField: (title) => `${title} Angle`,
    approximate: 'No exact form: shown as a decimal',
    labelField: (title) => `${title} Label`,
    labelPlaceholder: 'value',
    tickMark: (title) => `Equal-length mark on ${title}`,
    numbers: 'Numbers',
    exact: 'Exact',
    decimal: 'Decimal',
    places: 'Places',
    noUnit: 'No unit',
    otherUnit: 'Other…',
    customUnit: 'Custom unit',
    angleForms: 'Angles',
    degrees: 'Degrees',
    inverseTrig: 'Inverse trig',
    inverseTrigTitle: 'An angle that is not a whole number of degrees shown exactly, like tan⁻¹2',
    image: 'Image',
    imageTitle: 'Add an image (or drop one on the board)',
    export: 'Export',
    exportSelection: 'The selection',
    exportAll: 'The whole figure',
    margin: 'Margin',
    copyImage: 'Copy image',
    nothingToExport: 'Nothing to export yet.',
    copiedBoth: 'Copied the figure (image and vector)',
    copiedImage: 'Copied the figure as an image',
    copyRefused: 'The clipboard refused the image. Use PNG or SVG instead.',
  },
  ko: {
    toolbar: '기하 도구',
    canvas: '기하 캔버스',
    panel: '객체',
    propertiesTab: '속성',
    objectsTab: '객체',
    sendToGraph: '그래프로 보내기',
    sentLines: (n) => `그래프에 ${n}줄을 추가했습니다`,
    openGraph: '그래프 열기',
    toolNames: {
      select: '선택',
      bezier: '펜',
      point: '점',
      segment: '선분',
      line: '직선',
      ray: '반직선',
      rect: '직사각형',
      triangle: '삼각형',
      regular: '정다각형',
      polygon: '다각형',
      circle: '원',
      ellipse: '타원',
      pen: '손으로 그리기',
      angle: '각',
      midpoint: '중점',
      perpendicular: '수선',
      parallel: '평행선',
      bisector: '수직이등분선',
      intersection: '교점',
      compass: '컴퍼스',
      reflect: '대칭',
      rotate: '회전',
    },
    toolHints: {
      select: ['클릭하면 선택, 빈 곳을 드래그하면 여러 개를 선택합니다. Shift를 누르면 비율을 유지합니다.'],
      bezier: [
        '클릭하면 꼭짓점, 드래그하면 곡선입니다. 첫 점을 클릭하면 닫히고, Enter나 Esc로 끝냅니다. Alt를 누른 채 손잡이를 드래그하면 꺾입니다.',
      ],
      point: ['클릭하여 점을 찍으세요.'],
      segment: ['한 끝에서 다른 끝까지 드래그하거나(Shift: 15°씩) 두 끝을 클릭하세요.', '다른 끝을 고르세요.'],
      line: ['직선 위의 점을 고르세요.', '두 번째 점을 고르세요.'],
      ray: ['반직선의 시작점을 고르세요.', '지나는 점을 고르세요.'],
      rect: ['드래그하여 그리세요. Shift는 정사각형, Alt는 중심에서 그립니다.', '맞은편 꼭짓점을 클릭하세요.'],
      triangle: [
        '드래그하여 그리세요. Shift는 정삼각형, Alt는 중심에서 그립니다.',
        '둘러싼 상자의 맞은편 꼭짓점을 클릭하세요.',
      ],
      regular: ['첫 꼭짓점을 고르세요.', '다음 꼭짓점을 고르세요. 다각형은 그 변의 왼쪽에 그려집니다.'],
      polygon: [
        '클릭하거나 드래그하여 꼭짓점을 놓으세요.',
        '다음 꼭짓점을 놓으세요. 첫 꼭짓점을 다시 클릭하면 닫힙니다.',
      ],
      circle: [
        '중심을 누른 채 반지름까지 드래그하거나, 중심을 클릭한 뒤 원 위의 점을 클릭하세요.',
        '원 위의 점을 고르세요.',
      ],
      ellipse: [
        '드래그하여 그리세요. Shift는 원, Alt는 중심에서 그립니다.',
        '둘러싼 상자의 맞은편 꼭짓점을 클릭하세요.',
      ],
      pen: ['직선, 원, 다각형을 손으로 그리면 반듯하게 다듬어 줍니다.'],
      angle: [
        '한 변을 누르고 이웃한 변까지 드래그하면 두 변 사이의 각을 표시합니다. 세 점을 클릭해도 됩니다.',
        '꼭짓점을 고르세요.',
        '두 번째 변 위의 점을 고르세요.',
      ],
      midpoint: ['첫 번째 점을 고르세요.', '두 번째 점을 고르세요.'],
      perpendicular: ['직선이나 선분을 고르세요.', '지나는 점을 고르세요.'],
      parallel: ['직선이나 선분을 고르세요.', '지나는 점을 고르세요.'],
      bisector: ['첫 번째 점을 고르세요.', '두 번째 점을 고르세요.'],
      intersection: ['첫 번째 선이나 원을 고르세요.', '두 번째 것을 고르세요.'],
      compass: ['반지름의 한 끝을 고르세요.', '반지름의 다른 끝을 고르세요.', '중심을 고르세요.'],
      reflect: ['대칭이동할 점을 고르세요.', '대칭축을 고르세요.'],
      rotate: ['회전할 점을 고르세요.', '회전의 중심을 고르세요.'],
    },
    groups: { line: '선', shape: '도형', construct: '작도' },
    groupTools: (group) => `${group} 도구`,
    toolTitle: (name, key) => `${name} (${key})`,
    pickCount: (picks, needed) => ` (${picks}/${needed})`,
    snapWords: { aligned: '정렬', point: '점', midpoint: '중점', intersection: '교점', grid: '격자' },
    sides: '변의 수',
    turnBy: '회전각',
    regularShape: '반듯한 모양',
    fromCentre: '중심에서',
    pickLine: '직선, 반직선 또는 선분을 고르세요.',
    pickCurve: '직선, 선분, 반직선 또는 원을 고르세요.',
    noCrossing: '두 도형이 만나지 않습니다.',
    sidesApart: '두 변이 한 점에서 만나지 않습니다.',
    strokeUnread: '그린 획을 직선, 원, 다각형으로 알아보지 못했습니다. 조금 더 또박또박 다시 그려 보세요.',
    tooManyConstraints: '이 값들을 한꺼번에 만족할 수 없어 가장 가까운 모양으로 그렸습니다.',
    shortcuts: '단축키',
    close: '닫기',
    shortcutRows: {
      proportions: '비율 유지, 15°씩',
      fromCentre: '중심에서',
      pan: '화면 이동',
      panKeys: 'Space + 드래그',
      zoom: '확대/축소',
      zoomKeys: '⌘ + 스크롤',
      nudge: '한 칸씩 옮기기',
      nudgeKeys: '← →, Shift',
      duplicate: '복제',
      selectAll: '모두 선택',
      undoRedo: '실행 취소, 다시 실행',
      undoRedoKeys: '⌘Z, ⇧⌘Z',
      delete: '삭제',
      cancel: '취소, 선택 해제',
    },
    undo: '실행 취소 (⌘Z)',
    redo: '다시 실행 (⇧⌘Z)',
    snap: '맞추기',
    snapGrid: '격자',
    snapPoints: '중점과 교점',
    snapGuides: '정렬 안내선',
    view: '보기',
    grid: '격자',
    axes: '축',
    examView: '시험지 보기',
    showEverything: '모두 보기',
    kinds: {
      point: '점',
      midpoint: '중점',
      intersection: '교점',
      reflect: '대칭점',
      rotate: '회전한 점',
      segment: '선분',
      line: '직선',
      ray: '반직선',
      perpendicular: '수선',
      parallel: '평행선',
      bisector: '수직이등분선',
      circle: '원',
      compass: '원',
      polygon: '다각형',
      angle: '각',
      text: '글상자',
      regular: '정다각형',
      vertex: '꼭짓점',
      ellipse: '타원',
      path: '펜 경로',
      image: '이미지',
    },
    kindOf: (kind, parents) => (parents ? `${parents}의 ${kind}` : kind),
    deleteObject: (name) => `${name} 삭제`,
    empty: '아직 아무것도 없습니다. 도구를 고르고 캔버스를 클릭하세요.',
    clear: '모두 지우기',
    menu: {
      sideLengths: '모든 변의 길이 표시',
      angles: '모든 각 표시',
      hideLabels: '모든 이름표 숨기기',
      resetLabels: '이름표 위치 초기화',
      duplicate: '복제',
      copy: '복사',
      paste: '붙여넣기',
      delete: '삭제',
      properties: '속성…',
    },
    headOne: (name, kind) => `${name} · ${kind}`,
    headMany: (n) => `${n}개 선택됨`,
    document: '문서',
    colour: '색',
    defaultColour: '기본 색',
    colourN: (n) => `색 ${n}`,
    pickColour: '색 고르기',
    hexColour: '16진수 색',
    selectHint: '도형을 선택하면 변과 각이 나타납니다.',
    pointNames: '점 이름',
    autoTicks: '같은 길이의 변 자동 표시',
    sidesSection: '변',
    anglesSection: '각',
    sideTitle: (xy) => `변 ${xy}`,
    angleTitle: (xyz) => `∠${xyz}`,
    segmentTitle: (xy) => `선분 ${xy}`,
    radius: '반지름',
    width: '너비',
    height: '높이',
    keepProportions: '비율 유지',
    opacity: '불투명도',
    percent: (n) => `${n}%`,
    name: '이름',
    showRow: (title) => `${title} 표시`,
    hideRow: (title) => `${title} 숨기기`,
    held: (title) => `${title}은(는) 입력한 값으로 고정되어 있습니다. 클릭하면 풀립니다.`,
    lengthField: (title) => `${title} 길이`,
    angleField: (title) => `${title} 각`,
    approximate: '정확한 꼴이 없어 소수로 표시',
    labelField: (title) => `${title} 이름표`,
    labelPlaceholder: '값',
    tickMark: (title) => `${title}의 같은 길이 표시`,
    numbers: '수 표시',
    exact: '정확한 값',
    decimal: '소수',
    places: '소수 자리',
    noUnit: '단위 없음',
    otherUnit: '기타…',
    customUnit: '직접 입력한 단위',
    angleForms: '각',
    degrees: '도',
    inverseTrig: '역삼각함수',
    inverseTrigTitle: '도 단위로 딱 떨어지지 않는 각을 tan⁻¹2처럼 정확히 표시',
    image: '이미지',
    imageTitle: '이미지 추가(보드에 끌어다 놓아도 됩니다)',
    export: '내보내기',
    exportSelection: '선택한 부분',
    exportAll: '그림 전체',
    margin: '여백',
    copyImage: '이미지 복사',
    nothingToExport: '아직 내보낼 것이 없습니다.',
    copiedBoth: '그림을 복사했습니다(이미지와 벡터)',
    copiedImage: '그림을 이미지로 복사했습니다',
    copyRefused: '클립보드가 이미지를 받지 않았습니다. PNG나 SVG를 쓰세요.',
  },
};
