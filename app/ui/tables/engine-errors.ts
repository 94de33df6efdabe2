// The math engine's and the symbolic engine's messages in both languages. The engines speak
// English; each message is matched against the English templates here and said again in the
// current language. {0}, {1}, … stand for the computed parts (names, numbers, kinds of value)
// in the order of the English text. `scripts/engine-messages.mjs` lists every message the
// engines can produce, and a test checks that each has an entry.
import type { MessageTable } from '../messages';

interface Entry {
  en: string;
  ko: string;
}

/** Whole messages. */
const MESSAGES = {
  needsReals: { en: '{0} needs real numbers', ko: '{0}에는 실수가 필요합니다' },
  factsExplicit: {
    en: 'Facts are found for curves written as y = f(x).',
    ko: '함수의 성질은 y = f(x) 꼴의 곡선에서만 구합니다.',
  },
  only3d: { en: 'Only surfaces and complex functions are drawn in 3D.', ko: '3D에는 곡면과 복소 함수만 그립니다.' },
  needsWholes: { en: '{0} needs whole numbers', ko: '{0}에는 정수가 필요합니다' },
  rootZero: { en: 'root(x, 0) is undefined', ko: 'root(x, 0)은 정의되지 않습니다' },
  modZero: { en: 'mod by 0 is undefined', ko: '0으로 나눈 나머지(mod)는 정의되지 않습니다' },
  identityLimit: { en: 'identity goes up to 1000', ko: 'identity는 1000까지만 됩니다' },
  dotLengths: {
    en: 'dot needs lists of the same length ({0} and {1})',
    ko: 'dot에는 길이가 같은 리스트가 필요합니다 ({0}, {1})',
  },
  crossLengths: { en: 'cross needs two lists of length 3', ko: 'cross에는 길이 3인 리스트 두 개가 필요합니다' },
  baseLimit: { en: 'base goes up to 36', ko: '진법은 36까지만 됩니다' },
  needsRealNot: { en: '{0} needs a real number, not {1}', ko: '{0}에는 {1}이(가) 아니라 실수가 필요합니다' },
  needsPointNot: {
    en: '{0} needs a point like (1, 2), not {1}',
    ko: '{0}에는 {1}이(가) 아니라 (1, 2) 같은 점이 필요합니다',
  },
  needsLineNot: {
    en: '{0} needs a line, segment or ray, not {1}',
    ko: '{0}에는 {1}이(가) 아니라 직선, 선분 또는 반직선이 필요합니다',
  },
  needsCircleNot: { en: '{0} needs a circle, not {1}', ko: '{0}에는 {1}이(가) 아니라 원이 필요합니다' },
  needsTwoPoints: { en: '{0} needs two different points', ko: '{0}에는 서로 다른 두 점이 필요합니다' },
  needsListNot: {
    en: '{0} needs a list like [1, 2, 3], not {1}',
    ko: '{0}에는 {1}이(가) 아니라 [1, 2, 3] 같은 리스트가 필요합니다',
  },
  needsNumberListNot: {
    en: '{0} needs a list of numbers like [1, 2, 3], not {1}',
    ko: '{0}에는 {1}이(가) 아니라 [1, 2, 3] 같은 수의 리스트가 필요합니다',
  },
  needsAtLeast: { en: '{0} needs at least {1}', ko: '{0}에는 적어도 {1}이(가) 필요합니다' },
  needsSameLengths: {
    en: '{0} needs two lists of the same length ({1} and {2})',
    ko: '{0}에는 길이가 같은 리스트 두 개가 필요합니다 ({1}, {2})',
  },
  needsWholeAtLeastThere: {
    en: '{0} needs a whole number of at least {1} there',
    ko: '{0}의 그 자리에는 {1} 이상의 정수가 필요합니다',
  },
  needsProbability: { en: '{0} needs a probability between 0 and 1', ko: '{0}에는 0과 1 사이의 확률이 필요합니다' },
  needsNumberNot: { en: '{0} needs a number, not {1}', ko: '{0}에는 {1}이(가) 아니라 수가 필요합니다' },
  needsWholeAtLeast: { en: '{0} needs a whole number of at least {1}', ko: '{0}에는 {1} 이상의 정수가 필요합니다' },
  tooLargeExact: {
    en: '{0}: the number is too large to be exact',
    ko: '{0}: 수가 너무 커서 정확히 계산할 수 없습니다',
  },
  needsMatrixNot: { en: '{0} needs a matrix, not {1}', ko: '{0}에는 {1}이(가) 아니라 행렬이 필요합니다' },
  needsSquareNot: { en: '{0} needs a square matrix, not {1}', ko: '{0}에는 {1}이(가) 아니라 정사각행렬이 필요합니다' },
  nestedGraph: {
    en: 'This formula is nested too deeply to graph',
    ko: '식이 너무 깊이 중첩되어 그래프를 그릴 수 없습니다',
  },
  realOnlyGraph: { en: 'Only real-valued formulas can be graphed', ko: '실숫값을 갖는 식만 그래프로 그릴 수 있습니다' },
  complexNoGraph: {
    en: 'Complex numbers can’t be graphed on the real plane',
    ko: '복소수는 실수 평면에 그릴 수 없습니다',
  },
  notDefined: { en: '{0} is not defined', ko: '{0}이(가) 정의되지 않았습니다' },
  caseNeedsCondition: { en: 'A case needs a condition, like x < 0', ko: '각 경우에는 x < 0 같은 조건이 필요합니다' },
  primeNoGraph: {
    en: "{0}' can't be graphed directly; define it with let g(x) = diff(…)",
    ko: "{0}'은(는) 바로 그릴 수 없습니다. let g(x) = diff(…)로 정의하세요",
  },
  callsDeepGraph: {
    en: 'Functions call each other too deeply to graph',
    ko: '함수가 서로 너무 깊이 호출하여 그래프를 그릴 수 없습니다',
  },
  takesArguments: { en: '{0} takes {1} argument{2}', ko: '{0}에는 인수가 {1}개 필요합니다' },
  cantGraph: { en: "{0} can't be graphed", ko: '{0}은(는) 그래프로 그릴 수 없습니다' },
  nestedDraw: { en: 'This formula is nested too deeply to draw', ko: '식이 너무 깊이 중첩되어 그릴 수 없습니다' },
  complexOnlyDraw: {
    en: 'Only formulas in complex numbers can be drawn here',
    ko: '여기에는 복소수 식만 그릴 수 있습니다',
  },
  primeNoDraw: { en: "{0}' can't be drawn directly", ko: "{0}'은(는) 바로 그릴 수 없습니다" },
  callsDeepDraw: {
    en: 'Functions call each other too deeply to draw',
    ko: '함수가 서로 너무 깊이 호출하여 그릴 수 없습니다',
  },
  noComplexDraw: { en: "{0} can't be drawn as a complex function", ko: '{0}은(는) 복소함수로 그릴 수 없습니다' },
  nestedExpression: { en: 'This expression is nested too deeply', ko: '식이 너무 깊이 중첩되어 있습니다' },
  nestedCalculation: { en: 'This calculation is nested too deeply', ko: '계산이 너무 깊이 중첩되어 있습니다' },
  unknownOperator: { en: 'Unknown operator {0}', ko: '알 수 없는 연산자 {0}' },
  comparesNumbers: { en: '{0} compares numbers, not {1}', ko: '{0}은(는) {1}이(가) 아니라 수를 비교합니다' },
  complexCompare: { en: "Complex numbers can't be compared with {0}", ko: '복소수는 {0}(으)로 비교할 수 없습니다' },
  unknownComparison: { en: 'Unknown comparison {0}', ko: '알 수 없는 비교 {0}' },
  negateBool: { en: "Can't negate true/false", ko: '참/거짓에는 부호를 바꿀 수 없습니다' },
  negateValue: { en: "Can't negate {0}", ko: '{0}에는 부호를 바꿀 수 없습니다' },
  arithmeticBool: { en: "Can't do arithmetic with true/false", ko: '참/거짓으로는 계산할 수 없습니다' },
  arithmeticValue: { en: "Can't do arithmetic with {0}", ko: '{0}(으)로는 계산할 수 없습니다' },
  pointArithmetic: {
    en: 'Points can be added, subtracted and scaled by a number, not combined with {0} like this',
    ko: '점은 더하고 빼고 수를 곱할 수만 있고, 이렇게 {0}과(와) 함께 계산할 수는 없습니다',
  },
  matrixListOp: {
    en: "Can't combine a matrix and a list with {0}",
    ko: '행렬과 리스트는 {0}(으)로 함께 계산할 수 없습니다',
  },
  listLengths: { en: 'Lists have different lengths ({0} and {1})', ko: '리스트의 길이가 다릅니다 ({0}, {1})' },
  matrixSizes: { en: 'Matrix sizes differ ({0} and {1})', ko: '행렬의 크기가 다릅니다 ({0}, {1})' },
  matrixDivide: { en: "Matrices can't be divided: use inv(B)", ko: '행렬은 나눌 수 없습니다. inv(B)를 쓰세요' },
  matrixPowerMatrix: { en: "Can't raise a matrix to a matrix", ko: '행렬을 행렬로 거듭제곱할 수 없습니다' },
  matrixPowerWhole: { en: 'A matrix power needs a whole number', ko: '행렬의 거듭제곱에는 정수 지수가 필요합니다' },
  matrixAddNumber: { en: "Can't add a number to a matrix", ko: '행렬에 수를 더할 수 없습니다' },
  matrixSubtractNumber: { en: "Can't subtract a number from a matrix", ko: '행렬에서 수를 뺄 수 없습니다' },
  cantCombine: {
    en: "Can't combine {0} and {1} with {2}",
    ko: '{0}과(와) {1}은(는) {2}(으)로 함께 계산할 수 없습니다',
  },
  notReal: {
    en: '{0} is not a real number (turn on complex mode to see it)',
    ko: '{0}은(는) 실수가 아닙니다 (복소수 모드를 켜면 볼 수 있습니다)',
  },
  endsEarly: { en: 'Expression ends too early', ko: '식이 너무 일찍 끝났습니다' },
  barsMatrix: {
    en: '|A| is ambiguous for a matrix: write det(A)',
    ko: '행렬의 |A|는 뜻이 모호합니다. det(A)로 쓰세요',
  },
  barsWorkOn: { en: '|…| works on numbers and lists, not {0}', ko: '|…|은(는) {0}이(가) 아니라 수와 리스트에 씁니다' },
  factorialReal: { en: '! needs a real number', ko: '!에는 실수가 필요합니다' },
  factorialWorksOn: {
    en: '! works on numbers and lists, not {0}',
    ko: '!은(는) {0}이(가) 아니라 수와 리스트에 씁니다',
  },
  comparisonSolve: {
    en: 'A comparison like x = 2 only works inside solve(…)',
    ko: 'x = 2 같은 비교는 solve(…) 안에서만 쓸 수 있습니다',
  },
  pointTwoCoordinates: { en: 'A point has two coordinates: (x, y)', ko: '점에는 좌표가 두 개 있습니다: (x, y)' },
  pointTwoReals: { en: 'A point needs two real numbers: (x, y)', ko: '점에는 실수 두 개가 필요합니다: (x, y)' },
  unknownExpression: { en: 'Unknown expression', ko: '알 수 없는 식입니다' },
  transposeMatrix: { en: '^T needs a matrix, not {0}', ko: '^T에는 {0}이(가) 아니라 행렬이 필요합니다' },
  matrixRows: {
    en: 'Every row of a matrix needs the same number of entries',
    ko: '행렬의 모든 행은 성분 개수가 같아야 합니다',
  },
  listHoldsNumbers: {
    en: 'A list holds numbers; a matrix holds rows like [[1, 2], [3, 4]]',
    ko: '리스트에는 수가 들어가고, 행렬에는 [[1, 2], [3, 4]]처럼 행이 들어갑니다',
  },
  complexModeI: { en: 'i is only available in complex mode', ko: 'i는 복소수 모드에서만 쓸 수 있습니다' },
  notDefinedDot: { en: '{0} is not defined.', ko: '{0}이(가) 정의되지 않았습니다.' },
  isFunctionWrite: { en: '{0} is a function: write {1}(x)', ko: '{0}은(는) 함수입니다. {1}(x)로 쓰세요' },
  didYouMean: {
    en: '{0} is not defined. Did you mean {1}({2})?',
    ko: '{0}이(가) 정의되지 않았습니다. {1}({2})을(를) 뜻했나요?',
  },
  takesGot: { en: '{0} takes {1} argument{2}, got {3}', ko: '{0}에는 인수가 {1}개 필요한데 {3}개를 받았습니다' },
  worksOnNumbers: {
    en: '{0} works on numbers and lists, not {1}',
    ko: '{0}은(는) {1}이(가) 아니라 수와 리스트에 씁니다',
  },
  listsDiffer: { en: '{0}: lists have different lengths', ko: '{0}: 리스트의 길이가 다릅니다' },
  needsSymbolic: { en: '{0} needs the symbolic engine', ko: '{0}에는 기호 계산 엔진이 필요합니다' },
  joinsConditions: {
    en: '{0} joins conditions inside cases, like {x > 0 and x < 2: 1, 0}',
    ko: '{0}은(는) {x > 0 and x < 2: 1, 0}처럼 경우 안의 조건을 잇습니다',
  },
  drawnNoValue: {
    en: '{0} is drawn on the graph and has no value of its own',
    ko: '{0}은(는) 그래프에 그려지며 그 자체의 값은 없습니다',
  },
  takesOne: { en: '{0} takes 1 argument', ko: '{0}에는 인수가 1개 필요합니다' },
  needsReal: { en: '{0} needs a real number', ko: '{0}에는 실수가 필요합니다' },
  noCase: { en: 'No case covers this value', ko: '이 값에 해당하는 경우가 없습니다' },
  conditionReals: { en: 'A condition compares real numbers', ko: '조건은 실수를 비교합니다' },
  needsRealThere: { en: '{0} needs a real number there', ko: '{0}의 그 자리에는 실수가 필요합니다' },
  writeSeq: {
    en: 'Write seq(expression, n, from, to), like seq(n^2, n, 1, 10)',
    ko: 'seq(식, n, 처음, 끝)으로 쓰세요. 예: seq(n^2, n, 1, 10)',
  },
  seqStep: {
    en: 'seq: the step must head from the start towards the end',
    ko: 'seq: 간격은 처음에서 끝 쪽으로 가야 합니다',
  },
  seqLimit: { en: 'seq makes at most 10000 terms', ko: 'seq는 항을 10000개까지만 만듭니다' },
  seqNumbers: { en: 'seq: each term must be a number', ko: 'seq: 각 항은 수여야 합니다' },
  writeSum: {
    en: 'Write sum(expression, k, from, to), like sum(k^2, k, 1, 10)',
    ko: 'sum(식, k, 처음, 끝)으로 쓰세요. 예: sum(k^2, k, 1, 10)',
  },
  sumLimit: { en: 'sum adds at most 1000000 terms', ko: 'sum은 항을 1000000개까지만 더합니다' },
  sumNumbers: { en: 'sum: each term must be a number', ko: 'sum: 각 항은 수여야 합니다' },
  needsFunctionName: {
    en: '{0} needs the name of a function of one variable, like f',
    ko: '{0}에는 f처럼 일변수 함수의 이름이 필요합니다',
  },
  needsFunctionNameNot: {
    en: "{0} needs the name of a function of one variable; {1} isn't one",
    ko: '{0}에는 일변수 함수의 이름이 필요합니다. {1}은(는) 그런 함수가 아닙니다',
  },
  writeIterate: {
    en: 'Write {0}(f, start, steps), like {1}(f, 0.5, 20)',
    ko: '{0}(f, 시작값, 횟수)로 쓰세요. 예: {1}(f, 0.5, 20)',
  },
  stepsRange: {
    en: '{0}: the number of steps must be a whole number from 0 to 10000',
    ko: '{0}: 횟수는 0에서 10000까지의 정수여야 합니다',
  },
  braceCondition: { en: 'Inside { } write a condition, like {x > 0}', ko: '{ } 안에는 {x > 0} 같은 조건을 쓰세요' },
  fieldSeeds: {
    en: '{0}: after the formula, give points the solution curves pass through, like (0, 1)',
    ko: '{0}: 식 뒤에 해곡선이 지나는 점을 (0, 1)처럼 쓰세요',
  },
  notEqualGraph: {
    en: '≠ is every point except the curve: graph the = line instead, or use {x ≠ a} to leave out a point',
    ko: '≠는 곡선을 뺀 모든 점입니다. 대신 = 식을 그리거나, 한 점을 빼려면 {x ≠ a}를 쓰세요',
  },
  noIntervalForm: { en: '{0} has no interval form', ko: '{0}에는 구간 계산 형태가 없습니다' },
  unexpectedCharacter: { en: 'Unexpected character "{0}"', ko: '예상하지 못한 문자 "{0}"' },
  invSquare: { en: 'inv needs a square matrix, not {0}', ko: 'inv에는 {0}이(가) 아니라 정사각행렬이 필요합니다' },
  noInverse: {
    en: 'This matrix has no inverse (its determinant is 0)',
    ko: '이 행렬은 역행렬이 없습니다 (행렬식이 0입니다)',
  },
  multiplySizes: {
    en: "Can't multiply {0} by {1}: inner sizes must match",
    ko: '{0}과(와) {1}은(는) 곱할 수 없습니다. 안쪽 크기가 같아야 합니다',
  },
  matrixPowerSquare: {
    en: 'A matrix power needs a square matrix, not {0}',
    ko: '행렬의 거듭제곱에는 {0}이(가) 아니라 정사각행렬이 필요합니다',
  },
  missing: { en: 'Missing {0}', ko: '{0}이(가) 빠졌습니다' },
  expectedFound: { en: 'Expected {0} but found {1}', ko: '{0}이(가) 와야 하는데 {1}이(가) 있습니다' },
  expected: { en: 'Expected {0}', ko: '{0}이(가) 와야 합니다' },
  unmatchedClose: { en: 'Unmatched ")"', ko: '짝이 없는 ")"' },
  unexpected: { en: 'Unexpected {0}', ko: '예상하지 못한 {0}' },
  parameterTwice: { en: 'Parameter {0} is listed twice', ko: '매개변수 {0}이(가) 두 번 나옵니다' },
  conditionCompares: { en: 'A condition compares, like x < 0', ko: '조건은 x < 0처럼 비교하는 식입니다' },
  casesNeedCondition: {
    en: 'Cases need a condition, like {x < 0: -x, x}',
    ko: '경우에는 {x < 0: -x, x}처럼 조건이 필요합니다',
  },
  missingOperator: { en: 'Missing operator between numbers', ko: '수 사이에 연산자가 빠졌습니다' },
  onlyStartsLine: { en: '{0} can only start a line', ko: '{0}은(는) 줄의 맨 앞에만 쓸 수 있습니다' },
  writeWithArgument: { en: 'Write {0}(x) with an argument', ko: '{0}(x)처럼 인수와 함께 쓰세요' },
  inversePower: {
    en: '{0}^-1 is ambiguous: write arc{1}(x) for the inverse or ({2} x)^-1 for 1/{3} x',
    ko: '{0}^-1은(는) 뜻이 모호합니다. 역함수는 arc{1}(x), 1/{3} x는 ({2} x)^-1로 쓰세요',
  },
  needsArgument: { en: '{0} needs an argument', ko: '{0}에는 인수가 필요합니다' },
  oneAnswer: {
    en: '{0}: there is 1 answer, so the last number must be 1',
    ko: '{0}: 답이 1개이므로 마지막 수는 1이어야 합니다',
  },
  manyAnswers: {
    en: '{0}: there are {1} answers, so the last number must be 1–{2}',
    ko: '{0}: 답이 {1}개이므로 마지막 수는 1–{2}이어야 합니다',
  },
  collinear: {
    en: 'The three points are on one line, so no circle passes through them',
    ko: '세 점이 한 직선 위에 있어서 세 점을 지나는 원이 없습니다',
  },
  circleRadius: { en: 'A circle needs a radius greater than 0', ko: '원의 반지름은 0보다 커야 합니다' },
  bezierPoints: {
    en: 'bezier takes a start point, then three points per piece: two controls and the next point',
    ko: 'bezier에는 시작점과, 조각마다 점 세 개(조절점 두 개와 다음 점)가 필요합니다',
  },
  midpointArgs: { en: 'midpoint needs two points, or a segment', ko: 'midpoint에는 두 점이나 선분이 필요합니다' },
  insideCircle: {
    en: 'The point is inside the circle, so there is no tangent through it',
    ko: '점이 원 안에 있어서 그 점을 지나는 접선이 없습니다',
  },
  intersectFigures: {
    en: 'intersect needs two figures (lines, segments, rays, circles, polygons), not {0}',
    ko: 'intersect에는 {0}이(가) 아니라 도형 두 개(직선, 선분, 반직선, 원, 다각형)가 필요합니다',
  },
  noMeet: { en: "These figures don't meet", ko: '이 도형들은 만나지 않습니다' },
  lengthSegment: {
    en: 'length needs a segment; use perimeter for polygons and circles',
    ko: 'length에는 선분이 필요합니다. 다각형과 원에는 perimeter를 쓰세요',
  },
  areaShape: { en: 'area needs a polygon or a circle', ko: 'area에는 다각형이나 원이 필요합니다' },
  perimeterShape: { en: 'perimeter needs a polygon or a circle', ko: 'perimeter에는 다각형이나 원이 필요합니다' },
  fitValues: { en: 'Not enough different x values for this fit', ko: '이 회귀에 쓸 서로 다른 x 값이 모자랍니다' },
  positiveDeviation: { en: '{0} needs a standard deviation greater than 0', ko: '{0}의 표준편차는 0보다 커야 합니다' },
  positiveFreedom: { en: '{0} needs degrees of freedom greater than 0', ko: '{0}의 자유도는 0보다 커야 합니다' },
  positiveLambda: { en: '{0} needs λ greater than 0', ko: '{0}의 λ는 0보다 커야 합니다' },
  corrSpread: {
    en: 'corr is undefined when one list has no spread',
    ko: '한 리스트의 값이 모두 같으면 corr는 정의되지 않습니다',
  },
  polyregDegree: { en: 'polyreg goes up to degree 6', ko: 'polyreg는 6차까지만 됩니다' },
  polyregAtLeast: { en: 'polyreg needs at least {0}', ko: 'polyreg에는 적어도 {0}이(가) 필요합니다' },
  expregPositive: { en: 'expreg needs every y above 0', ko: 'expreg에는 모든 y가 0보다 커야 합니다' },
  logregPositive: { en: 'logreg needs every x above 0', ko: 'logreg에는 모든 x가 0보다 커야 합니다' },
  powregPositive: { en: 'powreg needs every x and y above 0', ko: 'powreg에는 모든 x와 y가 0보다 커야 합니다' },
  symbolicUnreadable: { en: "Couldn't read the symbolic result: {0}", ko: '기호 계산 결과를 읽지 못했습니다: {0}' },
  usesError: { en: 'Uses {0}, which has an error', ko: '오류가 있는 {0}을(를) 사용합니다' },
  formulaNotNumber: { en: '{0} is a formula in {1}, not a number', ko: '{0}은(는) 수가 아니라 {1}에 대한 식입니다' },
  builtinRedefined: {
    en: "{0} is a built-in name and can't be redefined",
    ko: '{0}은(는) 내장된 이름이라 다시 정의할 수 없습니다',
  },
  constRedefined: { en: "{0} is a const and can't be redefined", ko: '{0}은(는) const라서 다시 정의할 수 없습니다' },
  definedTwice: { en: '{0} is already defined on another line', ko: '{0}은(는) 이미 다른 줄에서 정의되었습니다' },
  writeSlopefield: { en: 'Write slopefield(f), for dy/dx = f(x, y)', ko: 'dy/dx = f(x, y)에는 slopefield(f)로 쓰세요' },
  writeVectorfield: {
    en: 'Write vectorfield(P, Q), for the arrows (P, Q) at (x, y)',
    ko: '(x, y)에서 화살표 (P, Q)를 그리려면 vectorfield(P, Q)로 쓰세요',
  },
  resultOwnLine: {
    en: 'The result of {0} can be shown on its own line, but not used inside a calculation',
    ko: '{0}의 결과는 한 줄에 따로 보일 수는 있지만 계산 안에서 쓸 수는 없습니다',
  },
  usesErrorLine: { en: 'Uses a line that has an error', ko: '오류가 있는 줄을 사용합니다' },
  symbolicNotLoaded: {
    en: "{0} needs the symbolic engine, which isn't loaded here",
    ko: '{0}에는 기호 계산 엔진이 필요한데, 여기서는 불러오지 않았습니다',
  },
  needsLetFunction: {
    en: '{0}(x) needs a function defined with let {1}(x) = …',
    ko: '{0}(x)에는 let {1}(x) = …로 정의한 함수가 필요합니다',
  },
  needsOneVariable: { en: '{0} needs a function of one variable', ko: '{0}에는 일변수 함수가 필요합니다' },
  takesOneGot: { en: '{0} takes 1 argument, got {1}', ko: '{0}에는 인수가 1개 필요한데 {1}개를 받았습니다' },
  diffOwnLine: {
    en: 'The result of diff can be shown on its own line, but not used inside a calculation',
    ko: 'diff의 결과는 한 줄에 따로 보일 수는 있지만 계산 안에서 쓸 수는 없습니다',
  },
  definitionsDeep: { en: 'Definitions refer to each other too deeply', ko: '정의가 서로 너무 깊이 참조합니다' },
  functionNotValue: { en: '{0} is a function, not a value', ko: '{0}은(는) 값이 아니라 함수입니다' },
  constChanged: { en: "{0} is a const and can't be changed", ko: '{0}은(는) const라서 바꿀 수 없습니다' },
  incomplete: { en: 'This expression is incomplete', ko: '식이 완성되지 않았습니다' },
  pointsInside: { en: "Points can't be used inside {0}", ko: '{0} 안에는 점을 쓸 수 없습니다' },
  cantUseInside: { en: "{0} can't be used inside {1}", ko: '{0}은(는) {1} 안에서 쓸 수 없습니다' },
  undefinedInfinite: {
    en: 'The result is undefined (it is infinite in every direction)',
    ko: '결과가 정의되지 않습니다 (모든 방향으로 무한합니다)',
  },
  resultUndefined: { en: 'The result is undefined', ko: '결과가 정의되지 않습니다' },
  needsMatrix: { en: '{0} needs a matrix', ko: '{0}에는 행렬이 필요합니다' },
  identitySize: { en: 'identity needs a size of at most {0}', ko: 'identity의 크기는 {0} 이하여야 합니다' },
  invalidName: { en: '{0} is not a valid name', ko: '{0}은(는) 올바른 이름이 아닙니다' },
  numberOutOfRange: { en: 'the number {0} is out of range', ko: '수 {0}이(가) 범위를 벗어났습니다' },
  notANumber: { en: '{0} is not a number', ko: '{0}은(는) 수가 아닙니다' },
  notWhole: { en: '{0} is not a whole number', ko: '{0}은(는) 정수가 아닙니다' },
  matrixPowerLarge: {
    en: 'the matrix power is too large to work out exactly',
    ko: '행렬의 거듭제곱이 너무 커서 정확히 계산할 수 없습니다',
  },
  powerLarge: {
    en: 'the power is too large to work out exactly',
    ko: '거듭제곱이 너무 커서 정확히 계산할 수 없습니다',
  },
  powerExpand: { en: 'the power is too large to expand', ko: '거듭제곱이 너무 커서 전개할 수 없습니다' },
  outOfRange: { en: 'the number is out of range', ko: '수가 범위를 벗어났습니다' },
  variableName: { en: '{0}: the variable must be a name like x', ko: '{0}: 변수는 x 같은 이름이어야 합니다' },
  needsVariableExpression: {
    en: '{0} needs an expression with a variable, like {1}(x^2, x)',
    ko: '{0}에는 {1}(x^2, x)처럼 변수가 있는 식이 필요합니다',
  },
  needsVariable: {
    en: '{0} needs to know the variable: write {1}(..., {2})',
    ko: '{0}에는 변수를 알려 주어야 합니다. {1}(..., {2})로 쓰세요',
  },
  needsExpression: { en: '{0} needs an expression', ko: '{0}에는 식이 필요합니다' },
  writeDiff: { en: 'Write diff(f, x) or diff(f, x, n)', ko: 'diff(f, x)나 diff(f, x, n)으로 쓰세요' },
  noClosedForm: { en: 'No closed form found for this integral', ko: '이 적분의 닫힌 형태를 찾지 못했습니다' },
  writeIntegrate: {
    en: 'Write integrate(f, x) or integrate(f, x, a, b)',
    ko: 'integrate(f, x)나 integrate(f, x, a, b)로 쓰세요',
  },
  integralFailed: { en: "Couldn't calculate this integral", ko: '이 적분을 계산하지 못했습니다' },
  writeLimit: { en: 'Write limit(f, x, a)', ko: 'limit(f, x, a)로 쓰세요' },
  writeLimitSide: {
    en: 'Write limit(f, x, a, 1) for the limit from the right or limit(f, x, a, -1) from the left',
    ko: '오른쪽 극한은 limit(f, x, a, 1), 왼쪽 극한은 limit(f, x, a, -1)로 쓰세요',
  },
  limitSides: {
    en: 'The limit does not exist: from the left it is {0}, from the right {1}',
    ko: '극한이 존재하지 않습니다. 왼쪽에서는 {0}, 오른쪽에서는 {1}입니다',
  },
  limitOscillates: {
    en: 'The limit does not exist (the values keep oscillating)',
    ko: '극한이 존재하지 않습니다 (값이 계속 진동합니다)',
  },
  takesOneExpression: { en: '{0} takes one expression', ko: '{0}에는 식 하나가 필요합니다' },
  eigenvalsSquare: { en: 'eigenvals needs a square matrix', ko: 'eigenvals에는 정사각행렬이 필요합니다' },
  eigenvalsComplex: {
    en: 'Some eigenvalues are complex: turn on complex mode to see them',
    ko: '고윳값 가운데 복소수가 있습니다. 복소수 모드를 켜면 볼 수 있습니다',
  },
  solutionsUndescribed: { en: "Couldn't describe the solutions", ko: '해를 나타내지 못했습니다' },
  noSolutionFound: {
    en: "Couldn't solve this exactly, and found no real solution numerically",
    ko: '정확히 풀지 못했고, 수치로도 실수해를 찾지 못했습니다',
  },
  solveNeedsEquation: {
    en: 'solve needs an equation, like solve(x^2 = 4, x)',
    ko: 'solve에는 solve(x^2 = 4, x)처럼 방정식이 필요합니다',
  },
  nothingToSolve: { en: 'There is nothing to solve for', ko: '풀 미지수가 없습니다' },
  inequalitySystems: { en: 'Systems of inequalities are not supported yet', ko: '연립부등식은 아직 지원하지 않습니다' },
  stepsTooLong: { en: 'These steps are too long to show', ko: '풀이 과정이 너무 길어서 보여 줄 수 없습니다' },
  noSteps: { en: 'No step-by-step method found for this integral', ko: '이 적분의 단계별 풀이 방법을 찾지 못했습니다' },
  symbolicCannot: {
    en: "The symbolic engine can't do this one yet",
    ko: '기호 계산 엔진이 아직 이것은 할 수 없습니다',
  },
  sourceText: { en: 'a source must be a text', ko: '입력은 텍스트여야 합니다' },
  expressionLong: { en: 'the expression is too long', ko: '식이 너무 깁니다' },
  expressionNested: { en: 'the expression is nested too deeply', ko: '식이 너무 깊이 중첩되어 있습니다' },
  cantRead: { en: "can't read the expression: {0}", ko: '식을 읽을 수 없습니다: {0}' },
  notAllowedIn: { en: '{0} is not allowed in an expression', ko: '식에는 {0}을(를) 쓸 수 없습니다' },
  valueNotAllowed: { en: '{0} gave a value that is not allowed', ko: '{0}이(가) 허용되지 않는 값을 냈습니다' },
  numberLong: { en: 'the number is too long', ko: '수가 너무 깁니다' },
  textNames: {
    en: 'a text may only name a symbol, a function or a number',
    ko: '텍스트는 기호, 함수, 수의 이름으로만 쓸 수 있습니다',
  },
  constantNotAllowed: { en: 'the constant {0} is not allowed', ko: '상수 {0}은(는) 쓸 수 없습니다' },
  nameNotAllowed: { en: 'the name {0} is not allowed', ko: '이름 {0}은(는) 쓸 수 없습니다' },
  unknownName: { en: 'unknown name {0}', ko: '알 수 없는 이름 {0}' },
  assignment: { en: 'assignment is not allowed', ko: '대입은 쓸 수 없습니다' },
  nameAsValue: { en: "the name {0} can't be used as a value", ko: '이름 {0}은(는) 값으로 쓸 수 없습니다' },
  operatorNotAllowed: { en: 'the operator {0} is not allowed', ko: '연산자 {0}은(는) 쓸 수 없습니다' },
  listArithmetic: { en: "a list can't be used in arithmetic", ko: '리스트는 산술 계산에 쓸 수 없습니다' },
  chainedComparisons: { en: 'chained comparisons are not allowed', ko: '연쇄 비교는 쓸 수 없습니다' },
  comparisonNotAllowed: { en: 'the comparison {0} is not allowed', ko: '비교 {0}은(는) 쓸 수 없습니다' },
  unpacking: { en: 'unpacking is not allowed', ko: '풀어 쓰기(unpacking)는 쓸 수 없습니다' },
  keywordArguments: { en: 'keyword arguments are not allowed', ko: '키워드 인수는 쓸 수 없습니다' },
  namedCalls: { en: 'only named functions can be called', ko: '이름이 있는 함수만 호출할 수 있습니다' },
  cantCall: { en: "{0} can't be called", ko: '{0}은(는) 호출할 수 없습니다' },
  tooMuchMemory: { en: 'The calculation needs too much memory', ko: '계산에 메모리가 너무 많이 필요합니다' },
  notEnoughMemory: { en: 'Not enough memory to read that.', ko: '그것을 읽기에는 메모리가 부족합니다.' },
  symbolicFailed: {
    en: "The symbolic engine couldn't work this out",
    ko: '기호 계산 엔진이 이것을 계산하지 못했습니다',
  },
  cantInvert: {
    en: "The matrix can't be inverted (its determinant is 0)",
    ko: '이 행렬은 역행렬을 구할 수 없습니다 (행렬식이 0입니다)',
  },
  needsSquare: { en: 'This needs a square matrix', ko: '정사각행렬이 필요합니다' },
  sizesDontFit: { en: "The sizes of these matrices don't fit together", ko: '이 행렬들은 크기가 맞지 않습니다' },
  dividesByZero: { en: 'This divides by zero', ko: '0으로 나누게 됩니다' },
  numberTooLarge: { en: 'A number in this calculation is too large', ko: '이 계산에 나오는 수가 너무 큽니다' },
  symbolicCantRead: {
    en: "The symbolic engine couldn't read this expression",
    ko: '기호 계산 엔진이 이 식을 읽지 못했습니다',
  },
  cantCombineThisWay: { en: "These values can't be combined this way", ko: '이 값들은 이렇게 함께 계산할 수 없습니다' },
  exactTooLong: {
    en: 'The exact result is too long to show (it has more than {0} digits)',
    ko: '정확한 결과가 너무 길어서 보여 줄 수 없습니다 ({0}자리가 넘습니다)',
  },
  requestUnreadableWhy: {
    en: "Symbolic engine error: the request couldn't be read: {0}",
    ko: '기호 계산 엔진 오류: 요청을 읽지 못했습니다: {0}',
  },
  requestUnreadable: {
    en: "Symbolic engine error: the request couldn't be read",
    ko: '기호 계산 엔진 오류: 요청을 읽지 못했습니다',
  },
  answerUnreadable: {
    en: "Symbolic engine error: the answer couldn't be read",
    ko: '기호 계산 엔진 오류: 답을 읽지 못했습니다',
  },
  answerNoReason: {
    en: 'Symbolic engine error: the answer gave no reason',
    ko: '기호 계산 엔진 오류: 답에 이유가 없습니다',
  },
  symbolicRestarted: {
    en: 'The symbolic engine restarted; edit the line to try again',
    ko: '기호 계산 엔진을 다시 시작했습니다. 줄을 고쳐서 다시 해 보세요',
  },
  symbolicCouldNotStart: {
    en: "The symbolic engine couldn't start: {0}",
    ko: '기호 계산 엔진을 시작하지 못했습니다: {0}',
  },
  tookTooLong: { en: 'This took longer than {0} seconds, so it was stopped', ko: '{0}초보다 오래 걸려서 멈췄습니다' },
  notWritable: {
    en: "The result can't be written with the calculator's functions",
    ko: '결과를 계산기의 함수로 나타낼 수 없습니다',
  },
  noAntiderivative: {
    en: "No antiderivative found that can be written with the calculator's functions",
    ko: '계산기의 함수로 나타낼 수 있는 부정적분을 찾지 못했습니다',
  },
  integralInaccurate: {
    en: "Couldn't calculate this integral accurately",
    ko: '이 적분을 정확하게 계산하지 못했습니다',
  },
  integralDiverges: { en: 'This integral diverges', ko: '이 적분은 발산합니다' },
  sumDiverges: { en: 'This sum diverges', ko: '이 급수는 발산합니다' },
  sumNoClosedForm: { en: 'No closed form found for this sum', ko: '이 합의 닫힌 형태를 찾지 못했습니다' },
  writeSumSymbolic: { en: 'Write sum(f, k, a, b)', ko: 'sum(f, k, a, b)로 쓰세요' },
  sumBounds: {
    en: 'sum needs bounds that are whole numbers, names or inf',
    ko: 'sum의 범위는 정수, 이름 또는 inf여야 합니다',
  },
  sumExpression: { en: 'sum needs an expression to add up', ko: 'sum에는 더할 식이 필요합니다' },
  solveNeedsRelations: {
    en: 'solve needs equations or inequalities, joined by and or or',
    ko: 'solve에는 and나 or로 이은 방정식이나 부등식이 필요합니다',
  },
  notSolvedExactly: { en: "Couldn't solve this exactly", ko: '정확히 풀지 못했습니다' },
  needsWhole: { en: '{0} needs a whole number', ko: '{0}에는 정수가 필요합니다' },
  needsWholeThere: { en: '{0} needs a whole number there', ko: '{0}의 그 자리에는 정수가 필요합니다' },
  /** A message said of one argument ("… there"); the specific forms above win when they fit. */
  saidThere: { en: '{0} there', ko: '{0} (그 자리)' },
  limitPointVariable: {
    en: "limit: the point can't contain {0} itself",
    ko: 'limit: 극한을 구하는 점에 {0} 자체가 들어갈 수 없습니다',
  },
  taylorCentre: {
    en: 'taylor needs a centre that is a number, like taylor(f, x, 0, 5)',
    ko: 'taylor의 중심은 taylor(f, x, 0, 5)처럼 수여야 합니다',
  },
  quotedText: { en: 'The text {0}', ko: '{0}' },
  symbolicEngineError: { en: 'Symbolic engine error: {0}: {1}', ko: '기호 계산 엔진 오류: {0}: {1}' },
  strokePoints: { en: 'A stroke must be a list of points', ko: '그린 선은 점의 목록이어야 합니다' },
  typedRequest: { en: 'A typed value request must be a JSON object', ko: '입력한 값의 요청은 JSON 객체여야 합니다' },
  typedParts: {
    en: 'A typed value needs the objects, a polygon and an index',
    ko: '입력한 값에는 도형 목록, 다각형, 번호가 필요합니다',
  },
} satisfies Record<string, Entry>;

/** The kinds of value that fill a message ('needs a matrix, not a list'). */
const WORDS = {
  wordNumber: { en: 'a number', ko: '수' },
  wordBool: { en: 'true/false', ko: '참/거짓' },
  wordList: { en: 'a list', ko: '리스트' },
  wordMatrix: { en: 'a matrix', ko: '행렬' },
  wordPoint: { en: 'a point', ko: '점' },
  wordFit: { en: 'a fitted model', ko: '회귀 모형' },
  wordPoints: { en: 'a set of points', ko: '점들의 집합' },
  wordValue: { en: 'a value', ko: '값' },
  wordCircle: { en: 'a circle', ko: '원' },
  wordLine: { en: 'a line', ko: '직선' },
  wordSegment: { en: 'a segment', ko: '선분' },
  wordRay: { en: 'a ray', ko: '반직선' },
  wordPolygon: { en: 'a polygon', ko: '다각형' },
  wordVector: { en: 'a vector', ko: '벡터' },
  wordPath: { en: 'a path', ko: '경로' },
  wordShape: { en: 'a shape', ko: '도형' },
  countNumber: { en: '{0} number', ko: '수 {0}개' },
  countNumbers: { en: '{0} numbers', ko: '수 {0}개' },
} satisfies Record<string, Entry>;

export type EngineMessageKey = keyof typeof MESSAGES;
export type EngineWordKey = keyof typeof WORDS;

function side<K extends string>(entries: Record<K, Entry>, lang: keyof Entry): Record<K, string> {
  return Object.fromEntries(Object.entries<Entry>(entries).map(([key, entry]) => [key, entry[lang]])) as Record<
    K,
    string
  >;
}

/** Message templates under one key per message. */
export const engineMessageTexts: MessageTable<Record<EngineMessageKey, string>> = {
  en: side(MESSAGES, 'en'),
  ko: side(MESSAGES, 'ko'),
};

/** The words for kinds of value that the messages take as arguments. */
export const engineWordTexts: MessageTable<Record<EngineWordKey, string>> = {
  en: side(WORDS, 'en'),
  ko: side(WORDS, 'ko'),
};
