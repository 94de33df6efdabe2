// The formula library: ready-made formulas from school mathematics and physics, each with
// named inputs and defaults. Names and notes are kept in both languages beside the formula,
// since search looks at both whatever the interface language.

export type Subject = 'algebra' | 'geometry' | 'trig' | 'calculus' | 'statistics' | 'physics';

/** The subjects in the order of the filter chips. */
export const SUBJECTS: readonly Subject[] = ['algebra', 'geometry', 'trig', 'calculus', 'statistics', 'physics'];

export interface Both {
  en: string;
  ko: string;
}

export interface FormulaInput {
  /** The input's name; a function input is written as its head, like f(x). */
  name: string;
  /** The default value, as calculator text. */
  value: string;
  note: Both;
  /** A function input: its value is a formula in the head's variable. */
  fn?: boolean;
}

export interface Formula {
  id: string;
  subject: Subject;
  name: Both;
  /**
   * Calculator text shown typeset in the list. It is read by the calculator's grammar, so a
   * power is closed by an explicit product where juxtaposition would extend the exponent.
   */
  formula: string;
  inputs: readonly FormulaInput[];
  /** The line that computes the answer from the inputs. */
  result: string;
  /** Shown after a value. */
  unit?: string;
}

const input = (name: string, value: string, en: string, ko: string): FormulaInput => ({
  name,
  value,
  note: { en, ko },
});
const fnInput = (name: string, value: string, en: string, ko: string): FormulaInput => ({
  ...input(name, value, en, ko),
  fn: true,
});

// Notes that many formulas share.
const X_COEF = ['x² coefficient', 'x²의 계수'] as const;
const X1 = ['first x', '첫 점의 x'] as const;
const Y1 = ['first y', '첫 점의 y'] as const;
const X2 = ['second x', '둘째 점의 x'] as const;
const Y2 = ['second y', '둘째 점의 y'] as const;
const RADIUS = ['radius', '반지름'] as const;
const HEIGHT = ['height', '높이'] as const;
const SIDE = ['side', '변'] as const;
const BETWEEN = ['angle between them (radians)', '끼인각(라디안)'] as const;
const FUNCTION = ['the function', '함수'] as const;
const V0 = ['starting velocity (m/s)', '처음 속도(m/s)'] as const;
const ACCEL = ['acceleration (m/s²)', '가속도(m/s²)'] as const;
const TIME = ['time (s)', '시간(s)'] as const;
const MASS = ['mass (kg)', '질량(kg)'] as const;
const GRAVITY = ['gravity (m/s²)', '중력 가속도(m/s²)'] as const;
const MEAN = ['mean', '평균'] as const;
const SD = ['standard deviation', '표준편차'] as const;
const CURRENT = ['current (A)', '전류(A)'] as const;

const formula = (
  id: string,
  subject: Subject,
  en: string,
  ko: string,
  text: string,
  inputs: FormulaInput[],
  result: string,
  unit?: string,
): Formula => ({ id, subject, name: { en, ko }, formula: text, inputs, result, ...(unit ? { unit } : {}) });

export const FORMULAS: readonly Formula[] = [
  formula(
    'quadratic',
    'algebra',
    'Quadratic formula',
    '근의 공식',
    'x = (-b + sqrt(b^2 - 4a c))/(2a)',
    [input('a', '1', ...X_COEF), input('b', '-5', 'x coefficient', 'x의 계수'), input('c', '6', 'constant', '상수항')],
    'solve(a x^2 + b x + c = 0, x)',
  ),
  formula(
    'discriminant',
    'algebra',
    'Discriminant',
    '판별식',
    'D = b^2 - 4a c',
    [input('a', '1', ...X_COEF), input('b', '2', 'x coefficient', 'x의 계수'), input('c', '-3', 'constant', '상수항')],
    'let D = b^2 - 4a c',
  ),
  formula(
    'slope',
    'algebra',
    'Slope through two points',
    '두 점을 지나는 직선의 기울기',
    'm = (y_2 - y_1)/(x_2 - x_1)',
    [input('x_1', '1', ...X1), input('y_1', '2', ...Y1), input('x_2', '4', ...X2), input('y_2', '8', ...Y2)],
    'let m = (y_2 - y_1)/(x_2 - x_1)',
  ),
  formula(
    'arith-term',
    'algebra',
    'Arithmetic sequence: nth term',
    '등차수열의 일반항',
    'a_n = a + (n - 1)d',
    [
      input('a', '3', 'first term', '첫째항'),
      input('d', '4', 'common difference', '공차'),
      input('n', '10', 'which term', '몇째 항'),
    ],
    'let a_n = a + (n - 1)d',
  ),
  formula(
    'arith-sum',
    'algebra',
    'Arithmetic series: sum',
    '등차수열의 합',
    'S_n = n(2a + (n - 1)d)/2',
    [
      input('a', '3', 'first term', '첫째항'),
      input('d', '4', 'common difference', '공차'),
      input('n', '10', 'number of terms', '항의 개수'),
    ],
    'let S_n = n(2a + (n - 1)d)/2',
  ),
  formula(
    'geo-term',
    'algebra',
    'Geometric sequence: nth term',
    '등비수열의 일반항',
    'a_n = a r^(n - 1)',
    [
      input('a', '2', 'first term', '첫째항'),
      input('r', '3', 'common ratio', '공비'),
      input('n', '5', 'which term', '몇째 항'),
    ],
    'let a_n = a r^(n - 1)',
  ),
  formula(
    'geo-sum',
    'algebra',
    'Geometric series: sum',
    '등비수열의 합',
    'S_n = a(1 - r^n)/(1 - r)',
    [
      input('a', '2', 'first term', '첫째항'),
      input('r', '3', 'common ratio (not 1)', '공비(1이 아님)'),
      input('n', '5', 'number of terms', '항의 개수'),
    ],
    'let S_n = a(1 - r^n)/(1 - r)',
  ),
  formula(
    'compound',
    'algebra',
    'Compound interest',
    '복리',
    'A = P(1 + r/k)^(k t)',
    [
      input('P', '1000', 'starting amount', '원금'),
      input('r', '0.05', 'yearly rate (0.05 = 5%)', '연이율(0.05 = 5%)'),
      input('k', '12', 'times a year', '1년에 붙는 횟수'),
      input('t', '10', 'years', '기간(년)'),
    ],
    'let A = P(1 + r/k)^(k t)',
  ),
  formula(
    'distance',
    'geometry',
    'Distance between two points',
    '두 점 사이의 거리',
    'd = sqrt((x_2 - x_1)^2 + (y_2 - y_1)^2)',
    [input('x_1', '0', ...X1), input('y_1', '0', ...Y1), input('x_2', '3', ...X2), input('y_2', '4', ...Y2)],
    'let d = sqrt((x_2 - x_1)^2 + (y_2 - y_1)^2)',
  ),
  formula(
    'midpoint',
    'geometry',
    'Midpoint',
    '중점',
    'M = ((x_1 + x_2)/2, (y_1 + y_2)/2)',
    [input('x_1', '-2', ...X1), input('y_1', '1', ...Y1), input('x_2', '4', ...X2), input('y_2', '5', ...Y2)],
    'let M = ((x_1 + x_2)/2, (y_1 + y_2)/2)',
  ),
  formula(
    'pythagoras',
    'geometry',
    'Pythagorean theorem',
    '피타고라스 정리',
    'c = sqrt(a^2 + b^2)',
    [input('a', '3', 'one leg', '한 변'), input('b', '4', 'other leg', '다른 변')],
    'let c = sqrt(a^2 + b^2)',
  ),
  formula(
    'circle-area',
    'geometry',
    'Area of a circle',
    '원의 넓이',
    'A = pi r^2',
    [input('r', '3', ...RADIUS)],
    'let A = pi r^2',
  ),
  formula(
    'circumference',
    'geometry',
    'Circumference',
    '원의 둘레',
    'C = 2pi r',
    [input('r', '3', ...RADIUS)],
    'let C = 2pi r',
  ),
  formula(
    'sector',
    'geometry',
    'Sector: arc and area',
    '부채꼴의 호와 넓이',
    'S = r^2 θ/2',
    [input('r', '4', ...RADIUS), input('θ', 'pi/3', 'angle in radians', '중심각(라디안)')],
    'let S = r^2 θ/2',
  ),
  formula(
    'triangle',
    'geometry',
    'Area of a triangle',
    '삼각형의 넓이',
    'A = b h/2',
    [input('b', '6', 'base', '밑변'), input('h', '4', ...HEIGHT)],
    'let A = b h/2',
  ),
  formula(
    'heron',
    'geometry',
    "Heron's formula",
    '헤론의 공식',
    'A = sqrt(s(s - a)(s - b)(s - c))',
    [input('a', '5', ...SIDE), input('b', '6', ...SIDE), input('c', '7', ...SIDE)],
    'let A = sqrt((a + b + c)/2 ((a + b + c)/2 - a)((a + b + c)/2 - b)((a + b + c)/2 - c))',
  ),
  formula(
    'trapezoid',
    'geometry',
    'Area of a trapezoid',
    '사다리꼴의 넓이',
    'A = (a + b)h/2',
    [input('a', '3', 'top side', '윗변'), input('b', '7', 'bottom side', '아랫변'), input('h', '4', ...HEIGHT)],
    'let A = (a + b)h/2',
  ),
  formula(
    'sphere',
    'geometry',
    'Volume of a sphere',
    '구의 부피',
    'V = 4/3 pi r^3',
    [input('r', '3', ...RADIUS)],
    'let V = 4/3 pi r^3',
  ),
  formula(
    'sphere-area',
    'geometry',
    'Surface area of a sphere',
    '구의 겉넓이',
    'S = 4pi r^2',
    [input('r', '3', ...RADIUS)],
    'let S = 4pi r^2',
  ),
  formula(
    'cylinder',
    'geometry',
    'Volume of a cylinder',
    '원기둥의 부피',
    'V = pi r^2 h',
    [input('r', '2', ...RADIUS), input('h', '5', ...HEIGHT)],
    'let V = pi r^2 h',
  ),
  formula(
    'cone',
    'geometry',
    'Volume of a cone',
    '원뿔의 부피',
    'V = pi r^2 h/3',
    [input('r', '2', ...RADIUS), input('h', '5', ...HEIGHT)],
    'let V = pi r^2 h/3',
  ),
  formula(
    'cosines',
    'trig',
    'Law of cosines',
    '코사인 법칙',
    'c = sqrt(a^2 + b^2 - 2a b cos(C))',
    [input('a', '5', ...SIDE), input('b', '7', ...SIDE), input('C', 'pi/3', ...BETWEEN)],
    'let c = sqrt(a^2 + b^2 - 2a b cos(C))',
  ),
  formula(
    'sines',
    'trig',
    'Law of sines',
    '사인 법칙',
    'a = b sin(A)/sin(B)',
    [
      input('b', '8', 'side opposite B', 'B의 대변'),
      input('A', 'pi/4', 'angle A (radians)', '각 A(라디안)'),
      input('B', 'pi/3', 'angle B (radians)', '각 B(라디안)'),
    ],
    'let a = b sin(A)/sin(B)',
  ),
  formula(
    'sas-area',
    'trig',
    'Triangle area from two sides',
    '두 변과 끼인각으로 넓이',
    'S = a b sin(C)/2',
    [input('a', '5', ...SIDE), input('b', '7', ...SIDE), input('C', 'pi/6', ...BETWEEN)],
    'let S = a b sin(C)/2',
  ),
  formula(
    'deg-rad',
    'trig',
    'Degrees to radians',
    '도를 라디안으로',
    'θ = d pi/180',
    [input('d', '60', 'angle in degrees', '각(도)')],
    'let θ = d pi/180',
  ),
  formula(
    'rate',
    'calculus',
    'Average rate of change',
    '평균변화율',
    '(f(b) - f(a))/(b - a)',
    [fnInput('f(x)', 'x^2', ...FUNCTION), input('a', '1', 'from', '처음 x'), input('b', '3', 'to', '나중 x')],
    '(f(b) - f(a))/(b - a)',
  ),
  formula(
    'tangent',
    'calculus',
    'Tangent line',
    '접선의 방정식',
    "y = f'(a)(x - a) + f(a)",
    [fnInput('f(x)', 'x^3 - 3x', ...FUNCTION), input('a', '2', 'touching point x', '접점의 x')],
    "y = f'(a)(x - a) + f(a)",
  ),
  formula(
    'area',
    'calculus',
    'Area under a curve',
    '곡선 아래의 넓이',
    'integrate(f(x), x, a, b)',
    [fnInput('f(x)', 'x^2', ...FUNCTION), input('a', '0', 'from', '아래끝'), input('b', '3', 'to', '위끝')],
    'integrate(f(x), x, a, b)',
  ),
  formula(
    'mean',
    'statistics',
    'Mean of data',
    '자료의 평균',
    'mean(xs)',
    [input('xs', '[2, 4, 4, 4, 5, 5, 7, 9]', 'the data', '자료')],
    'mean(xs)',
  ),
  formula(
    'z',
    'statistics',
    'Standard score',
    '표준점수(z)',
    'z = (x - μ)/σ',
    [input('x', '85', 'value', '값'), input('μ', '70', ...MEAN), input('σ', '10', ...SD)],
    'let z = (x - μ)/σ',
  ),
  formula(
    'normal',
    'statistics',
    'Normal probability',
    '정규분포 확률',
    'P(a ≤ X ≤ b)',
    [
      input('a', '60', 'from', '아래'),
      input('b', '80', 'to', '위'),
      input('μ', '70', ...MEAN),
      input('σ', '10', ...SD),
    ],
    'normalcdf(a, b, μ, σ)',
  ),
  formula(
    'binomial',
    'statistics',
    'Binomial probability',
    '이항분포 확률',
    'P(X = k) = nCr(n, k) p^k * (1 - p)^(n - k)',
    [
      input('n', '10', 'trials', '시행 횟수'),
      input('p', '0.5', 'chance of success', '성공 확률'),
      input('k', '3', 'successes', '성공 횟수'),
    ],
    'binompdf(n, p, k)',
  ),
  formula(
    'combinations',
    'statistics',
    'Combinations and permutations',
    '조합과 순열',
    'nCr(n, r) = n!/(r!(n - r)!)',
    [input('n', '10', 'items', '전체 개수'), input('r', '3', 'chosen', '고르는 개수')],
    'nCr(n, r)',
  ),
  formula(
    'velocity',
    'physics',
    'Velocity with constant acceleration',
    '등가속도 운동: 속도',
    'v = v_0 + a t',
    [input('v_0', '2', ...V0), input('a', '3', ...ACCEL), input('t', '4', ...TIME)],
    'let v = v_0 + a t',
    'm/s',
  ),
  formula(
    'displacement',
    'physics',
    'Displacement with constant acceleration',
    '등가속도 운동: 변위',
    's = v_0 t + a t^2/2',
    [input('v_0', '2', ...V0), input('a', '3', ...ACCEL), input('t', '4', ...TIME)],
    'let s = v_0 t + a t^2/2',
    'm',
  ),
  formula(
    'force',
    'physics',
    "Newton's second law",
    '뉴턴의 운동 제2법칙',
    'F = m a',
    [input('m', '2', ...MASS), input('a', '9.8', ...ACCEL)],
    'let F = m a',
    'N',
  ),
  formula(
    'kinetic',
    'physics',
    'Kinetic energy',
    '운동 에너지',
    'E_k = m v^2/2',
    [input('m', '2', ...MASS), input('v', '3', 'speed (m/s)', '속력(m/s)')],
    'let E_k = m v^2/2',
    'J',
  ),
  formula(
    'potential',
    'physics',
    'Potential energy',
    '위치 에너지',
    'E_p = m g h',
    [input('m', '2', ...MASS), input('g', '9.8', ...GRAVITY), input('h', '10', 'height (m)', '높이(m)')],
    'let E_p = m g h',
    'J',
  ),
  formula(
    'momentum',
    'physics',
    'Momentum',
    '운동량',
    'p = m v',
    [input('m', '2', ...MASS), input('v', '3', 'velocity (m/s)', '속도(m/s)')],
    'let p = m v',
    'kg·m/s',
  ),
  formula(
    'ohm',
    'physics',
    "Ohm's law",
    '옴의 법칙',
    'V = I R',
    [input('I', '2', ...CURRENT), input('R', '5', 'resistance (Ω)', '저항(Ω)')],
    'let V = I R',
    'V',
  ),
  formula(
    'power',
    'physics',
    'Electric power',
    '전력',
    'P = V I',
    [input('V', '220', 'voltage (V)', '전압(V)'), input('I', '2', ...CURRENT)],
    'let P = V I',
    'W',
  ),
  formula(
    'density',
    'physics',
    'Density',
    '밀도',
    'ρ = m/V',
    [input('m', '500', 'mass (g)', '질량(g)'), input('V', '200', 'volume (cm³)', '부피(cm³)')],
    'let ρ = m/V',
    'g/cm³',
  ),
  formula(
    'wave',
    'physics',
    'Wave speed',
    '파동의 속력',
    'v = f λ',
    [input('f', '440', 'frequency (Hz)', '진동수(Hz)'), input('λ', '0.78', 'wavelength (m)', '파장(m)')],
    'let v = f λ',
    'm/s',
  ),
  formula(
    'gravity',
    'physics',
    'Universal gravitation',
    '만유인력',
    'F = G m_1 m_2/r^2',
    [
      input('m_1', '5.97e24', 'first mass (kg)', '첫째 질량(kg)'),
      input('m_2', '70', 'second mass (kg)', '둘째 질량(kg)'),
      input('r', '6.37e6', 'distance (m)', '거리(m)'),
    ],
    'let F = 6.674e-11 m_1 m_2/r^2',
    'N',
  ),
  formula(
    'pendulum',
    'physics',
    'Period of a pendulum',
    '단진자의 주기',
    'T = 2pi sqrt(L/g)',
    [input('L', '1', 'length (m)', '길이(m)'), input('g', '9.8', ...GRAVITY)],
    'let T = 2pi sqrt(L/g)',
    's',
  ),
];

export function formulaById(id: string): Formula | undefined {
  return FORMULAS.find((f) => f.id === id);
}
