// The function reference: the calculator language's syntax by topic, each item a syntax
// line shown as code and a short note. The syntax is the same in both languages except
// where an item gives a Korean form.
import type { Both } from './formula-library';

export interface ReferenceItem {
  syntax: string;
  /** The syntax as the Korean view shows it, when it differs. */
  syntaxKo?: string;
  note: Both;
}

export interface ReferenceGroup {
  title: Both;
  items: readonly ReferenceItem[];
}

const item = (syntax: string, en: string, ko: string, syntaxKo?: string): ReferenceItem => ({
  syntax,
  note: { en, ko },
  ...(syntaxKo ? { syntaxKo } : {}),
});
const group = (en: string, ko: string, items: ReferenceItem[]): ReferenceGroup => ({ title: { en, ko }, items });

export const REFERENCE: readonly ReferenceGroup[] = [
  group('Calculus', '미적분', [
    item("f'(x)  f''(x)  diff(f, x)", 'derivatives; diff(f, x, 3) for the third', '도함수. 세 번 미분은 diff(f, x, 3)'),
    item('integrate(f, x)  integrate(f, x, a, b)', 'indefinite and definite integrals', '부정적분과 정적분'),
    item('limit(f, x, a)  limit(f, x, inf)', 'limits, also at infinity', '극한. 무한대에서도 가능'),
    item('taylor(f, x, a, n)', 'Taylor polynomial of degree n around a', 'a 근처의 n차 테일러 다항식'),
  ]),
  group('Algebra and equations', '대수와 방정식', [
    item('factor(…)  expand(…)', 'switch with the button next to the result', '결과 옆 버튼으로 서로 바꾸기'),
    item('simplify(…)  apart(…)', 'simplify, partial fractions', '간단히 하기, 부분분수'),
    item(
      'x^2 - 5x + 6 = 0',
      'an equation with one unknown is solved on its own',
      '미지수가 하나인 방정식은 바로 풀립니다',
    ),
    item(
      'solve(x + y = 3, x - y = 1)',
      'systems; inequalities like x^2 > 4 too',
      '연립방정식. x^2 > 4 같은 부등식도 가능',
    ),
    item('eigenvals(A)', 'eigenvalues of a square matrix', '정사각행렬의 고윳값'),
  ]),
  group('Graphs', '그래프', [
    item(
      'y = x^2 - 1  x = y^2',
      'curves; a function let f(x) = … is drawn too',
      '곡선. let f(x) = … 로 정의한 함수도 그려집니다',
    ),
    item('x^2 + y^2 = 9', 'any equation in x and y', 'x와 y에 대한 어떤 방정식이든'),
    item(
      'y < sin(x)  x^2 + y^2 <= 4',
      'shaded regions; < and > draw a dashed edge',
      '영역 색칠. < 와 > 는 경계를 점선으로',
    ),
    item(
      '(cos(t), sin(t))',
      'parametric; t runs over one turn unless limited',
      '매개변수 곡선. 범위를 정하지 않으면 t는 한 바퀴',
    ),
    item('r = 1 + cos(θ)', 'polar; write θ or theta', '극좌표 곡선. θ 또는 theta'),
    item(
      'y = x^2 {x > 0}',
      'draw only where the conditions hold; {0 <= t <= 1} sets the range',
      '조건이 맞는 곳만 그리기. {0 <= t <= 1}로 범위 지정',
    ),
    item('let P = (2, 3)', 'a point, labelled P', '이름이 P인 점'),
    item('let a = 2', 'a slider; use a in a curve to move it', '슬라이더. 곡선에 a를 쓰면 움직여 볼 수 있습니다'),
  ]),
  group('Geometry', '기하', [
    item('segment(A, B)  line(A, B)  ray(A, B)', 'through two points', '두 점을 지나는 선분, 직선, 반직선'),
    item(
      'circle(O, r)  circle(O, A)  circle(A, B, C)',
      'centre and radius, centre and a point, or through three points',
      '중심과 반지름, 중심과 한 점, 또는 세 점을 지나는 원',
    ),
    item('polygon(A, B, C, …)', 'a triangle, quadrilateral, …', '삼각형, 사각형, …'),
    item(
      'midpoint  foot(P, l)  intersect(a, b, k)',
      'k picks the k-th meeting point, left to right',
      'k번째 교점(왼쪽부터)',
    ),
    item('perpendicular(l, P)  parallel(l, P)', 'lines through P', 'P를 지나는 수선, 평행선'),
    item(
      'perpbisector(A, B)  bisector(A, B, C)  tangent(c, P, k)',
      'constructions',
      '수직이등분선, 각의 이등분선, 접선',
    ),
    item(
      'angle(A, B, C)  distance  length  area  perimeter',
      'measurements; angle is at B, and is marked on the graph',
      '측정. angle은 B에서의 각이며 그래프에 표시됩니다',
    ),
    item(
      'rotate(P, O, θ)  reflect(P, l)  A + B  2A',
      'moving points; points add like vectors',
      '회전과 대칭. 점은 벡터처럼 더할 수 있습니다',
    ),
  ]),
  group('Statistics', '통계', [
    item(
      'mean  median  sum  count  quantile(xs, p)',
      'of a list like [3, 1, 4]',
      '[3, 1, 4] 같은 자료의 평균, 중앙값, 합, 개수, 분위수',
    ),
    item(
      'stdev  var',
      'sample (divide by n − 1), as in spreadsheets',
      '표본 표준편차와 분산(n − 1로 나눔), 스프레드시트와 같음',
    ),
    item(
      'pstdev  pvar',
      'population (divide by n), as in middle-school statistics',
      '모표준편차와 분산(n으로 나눔), 중학교 산포도와 같음',
    ),
    item('points(xs, ys)  corr(xs, ys)', 'scatter plot, correlation coefficient', '산점도, 상관계수'),
    item(
      'linreg  quadreg  polyreg(xs, ys, n)',
      'fits; let f = linreg(xs, ys), then f(10)',
      '회귀. let f = linreg(xs, ys) 후 f(10)',
    ),
    item('expreg  logreg  powreg', 'y = ae^(bx), y = a + b ln x, y = ax^b', 'y = ae^(bx), y = a + b ln x, y = ax^b'),
    item(
      'normalpdf  normalcdf(a, b, μ, σ)  invnorm(p, μ, σ)',
      'normal distribution; μ and σ default to 0 and 1',
      '정규분포. μ, σ를 생략하면 0과 1',
    ),
    item('binompdf(n, p, k)  binomcdf  poissonpdf(λ, k)  poissoncdf', 'P(X = k) and P(X ≤ k)', 'P(X = k)와 P(X ≤ k)'),
    item(
      'tpdf(x, ν)  tcdf(a, b, ν)  chisqpdf(x, k)  chisqcdf(a, b, k)',
      "Student's t and χ² distributions",
      't분포와 χ²분포',
    ),
    item(
      'y ≤ normalpdf(x) {-1 ≤ x ≤ 1}',
      'shade the area under a distribution between two values',
      '두 값 사이에서 분포 곡선 아래 넓이를 색칠',
    ),
  ]),
  group('Sequences and fields', '수열과 벡터장', [
    item(
      'seq(n^2, n, 1, 10)',
      'the list of n² for n = 1 … 10; a fifth number is the step',
      'n = 1 … 10일 때 n²의 목록. 다섯째 수는 간격',
    ),
    item('iterate(f, x0, n)', 'x0, f(x0), f(f(x0)), … n times', 'x0, f(x0), f(f(x0)), …을 n번'),
    item(
      'cobweb(f, x0, n)',
      'the cobweb diagram of that iteration, with y = f(x) and y = x',
      '그 반복의 거미줄 그림. y = f(x), y = x와 함께',
    ),
    item(
      'slopefield(x - y)  slopefield(x - y, (0, 1))',
      'dy/dx = f(x, y); points draw solution curves',
      'dy/dx = f(x, y). 점을 주면 해곡선을 그림',
    ),
    item(
      'vectorfield(-y, x)',
      'arrows (P, Q); points draw the flow lines through them',
      '(P, Q) 화살표. 점을 주면 그 점을 지나는 흐름선을 그림',
    ),
    item(
      'let a = 2, then ▶',
      'play a slider; export the animation as GIF or video',
      '슬라이더 재생. 애니메이션을 GIF나 동영상으로 내보내기',
      'let a = 2 뒤 ▶',
    ),
  ]),
  group('3D and complex functions', '3D와 복소함수', [
    item('z = x^2 - y^2  let h(x, y) = …', 'surfaces, shown in the 3D view', '곡면. 3D 화면에 나타납니다'),
    item(
      'let g(z) = (z^2 - 1)/(z^2 + 1)',
      'a function of z: colours on the graph, |g| in 3D',
      'z의 함수. 그래프에는 색으로, 3D에는 |g|로',
    ),
  ]),
  group('Names', '이름 붙이기', [
    item('let a = 2', 'a value you can change', '바꿀 수 있는 값'),
    item('const g = 9.81', 'a locked value', '고정된 값'),
    item('let f(x) = x^2 + 1', 'a function; use it as f(3)', '함수. f(3)처럼 사용'),
  ]),
  group('Basics', '기본', [
    item('sqrt(x)  cbrt(x)  root(x, n)', 'roots', '거듭제곱근'),
    item('ln(x)  log(x)  log_2(x)', 'logarithms', '로그'),
    item('abs(x)  |x|  x!', 'absolute value, factorial', '절댓값, 계승'),
    item('floor  ceil  round  min  max', 'rounding and extremes', '반올림, 최댓값과 최솟값'),
  ]),
  group('Trigonometry', '삼각함수', [
    item('sin  cos  tan  sec  csc  cot', 'uses the Rad/Deg setting', '라디안/도 설정을 따름'),
    item('arcsin  arccos  arctan', 'inverse functions', '역함수'),
    item('sinh  cosh  tanh', 'hyperbolic functions', '쌍곡선함수'),
  ]),
  group('Complex numbers', '복소수', [
    item('3 + 4i', 'turn on Complex first', '먼저 복소수 모드를 켜세요'),
    item('re  im  arg  conj  |z|', 'parts, angle, conjugate, size', '실수부, 허수부, 편각, 켤레, 크기'),
  ]),
  group('Number theory', '정수론', [
    item('gcd  lcm  mod(a, b)', 'mod(-7, 3) is 2', 'mod(-7, 3)은 2'),
    item('isprime(n)  primefactors(n)  divisors(n)', 'primes and divisors', '소수, 소인수, 약수'),
    item('nCr(n, r)  nPr(n, r)', 'combinations, permutations', '조합, 순열'),
  ]),
  group('Number bases', '진법', [
    item('0b1010  0o17  0xff', 'binary, octal, hex input', '2진수, 8진수, 16진수 입력'),
    item('bin(n)  oct(n)  hex(n)  base(n, b)  dec(n)', 'show n in another base', '다른 진법으로 표시'),
  ]),
  group('Matrices and vectors', '행렬과 벡터', [
    item('[[1, 2], [3, 4]]', 'a matrix, row by row', '행 단위로 쓴 행렬'),
    item('det  inv  rank  rref  trace', 'matrix functions', '행렬 함수'),
    item('A^T  A^-1  A^2  A * v', 'transpose, inverse, powers, products', '전치, 역행렬, 거듭제곱, 곱'),
    item('dot  cross  norm  identity(n)', 'vectors are lists like [1, 2, 3]', '벡터는 [1, 2, 3] 같은 리스트'),
  ]),
];
