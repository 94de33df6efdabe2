// Learning texts: worked steps (derivatives, integrals, equations) and practice verdicts.
// Texts may hold inline math between $ signs; values put in are calculator text.
import type { MessageTable } from '../messages';

export interface DerivativeStepTexts {
  constant: string;
  variable: string;
  sum: string;
  negation: string;
  constantMultiple: (factor: string) => string;
  power: (factor: string) => string;
  product: (u: string, v: string) => string;
  quotient: (u: string, v: string) => string;
  exponential: string;
  exponentialBase: (a: string) => string;
  generalPower: string;
  function: (fn: string, derivative: string) => string;
  chain: (inner: string) => string;
}

export interface IntegralStepTexts {
  AddRule: string;
  ConstantTimesRule: (constant: string) => string;
  ConstantRule: string;
  PowerRule: string;
  ExpRule: string;
  ReciprocalRule: string;
  URule: (uFunc: string) => string;
  PartsRule: (u: string, dv: string) => string;
  CyclicPartsRule: string;
  RewriteRule: (rewritten: string) => string;
  ArctanRule: string;
  /** Sin, Cos, Sec², Csc², SecTan, CscCot, Sinh, Cosh, Tan and Cot rules. */
  standard: string;
  /** Erf, Fresnel, Li, Ei, Si, Ci, Shi, Chi, polylog, upper gamma and elliptic rules. */
  special: string;
  /** Any other rule, by its readable name ("trig substitution"). */
  method: (name: string) => string;
}

export interface EquationStepTexts {
  given: string;
  collect: string;
  isolate: string;
  divide: (value: string) => string;
  identity: string;
  contradiction: string;
  factorOut: (value: string) => string;
  factor: string;
  zeroProduct: string;
  squareRoot: string;
  nthRoot: (value: string) => string;
  formula: string;
  discriminant: (value: string) => string;
  formulaValues: string;
  noReal: string;
  complexRoots: string;
  rationalRoot: (value: string) => string;
  solutions: string;
  unsolved: string;
}

export interface VerdictTexts {
  empty: string;
  unreadable: string;
  names: string;
  count: string;
  wrong: string;
  correct: string;
}

export interface LearningTexts {
  showSteps: string;
  hideSteps: string;
  working: string;
  or: string;
  noSteps: string;
  loadingSteps: string;
  firstDerivativeOnly: string;
  putIn: (point: string) => string;
  /** Read aloud for the last row of a definite integral. */
  boundsDifference: (upper: string, lower: string) => string;
  derivative: DerivativeStepTexts;
  integral: IntegralStepTexts;
  equation: EquationStepTexts;
  verdict: VerdictTexts;
}

export const learningTexts: MessageTable<LearningTexts> = {
  en: {
    showSteps: 'Show steps',
    hideSteps: 'Hide steps',
    working: 'Working',
    or: 'or',
    noSteps: 'No step-by-step method fits this one; the answer above comes from the symbolic engine.',
    loadingSteps: 'Working out the steps…',
    firstDerivativeOnly: 'Steps are shown for the first derivative.',
    putIn: (point) => `Put in $x = ${point}$.`,
    boundsDifference: (upper, lower) => `F(${upper}) - F(${lower})`,
    derivative: {
      constant: 'A constant’s derivative is 0.',
      variable: 'The derivative of $x$ is 1.',
      sum: 'Sum rule: differentiate each term.',
      negation: 'The minus sign stays in front.',
      constantMultiple: (factor) => `Constant multiple: keep $${factor}$ in front and differentiate the rest.`,
      power: (factor) => `Power rule: bring down the exponent $${factor}$ and lower it by 1.`,
      product: (u, v) => `Product rule: $(u*v)' = u'*v + u*v'$, with $u = ${u}$ and $v = ${v}$.`,
      quotient: (u, v) => `Quotient rule: $(u/v)' = (u'*v - u*v')/v^2$, with $u = ${u}$ and $v = ${v}$.`,
      exponential: 'The derivative of $e^x$ is $e^x$.',
      exponentialBase: (a) => `The derivative of $${a}^x$ is $${a}^x ln(${a})$.`,
      generalPower: 'Variable base and exponent: write it as $e^(v ln(u))$ and differentiate that.',
      function: (fn, derivative) => `The derivative of $${fn}(x)$ is $${derivative}$.`,
      chain: (inner) => `Chain rule: multiply by the derivative of the inside, $${inner}$.`,
    },
    integral: {
      AddRule: 'Sum rule: integrate each term.',
      ConstantTimesRule: (constant) => `Constant multiple: take $${constant}$ outside the integral.`,
      ConstantRule: 'The integral of a constant $c$ is $cx$.',
      PowerRule: 'Power rule: raise the exponent by 1 and divide by the new exponent.',
      ExpRule: 'The integral of $e^x$ is $e^x$ (and of $a^x$, $a^x/ln(a)$).',
      ReciprocalRule: 'The integral of $1/x$ is $ln(x)$ (for x > 0; ln|x| in general).',
      URule: (uFunc) => `Substitution: let $u = ${uFunc}$, then integrate in $u$ and put $${uFunc}$ back.`,
      PartsRule: (u, dv) => `Integration by parts, ∫ u dv = uv − ∫ v du, with $u = ${u}$ and $dv = ${dv}$ dx.`,
      CyclicPartsRule: 'Integrating by parts twice brings the same integral back; solve for it.',
      RewriteRule: (rewritten) => `Rewrite the integrand as $${rewritten}$.`,
      ArctanRule: 'A standard integral: $1/(x^2 + 1)$ integrates to $arctan(x)$.',
      standard: 'A standard integral.',
      special: 'This one needs a special function.',
      method: (name) => `Method: ${name}.`,
    },
    equation: {
      given: 'The equation.',
      collect: 'Move every term to the left side.',
      isolate: 'Put the $x$ terms on the left and the numbers on the right.',
      divide: (value) => `Divide both sides by $${value}$.`,
      identity: 'Both sides are always equal, so every number is a solution.',
      contradiction: 'The two sides can never be equal, so there is no solution.',
      factorOut: (value) => `Take out the common factor $${value}$.`,
      factor: 'Factor.',
      zeroProduct: 'A product is 0 only when one of its factors is 0.',
      squareRoot: 'Take the square root of both sides, with both signs.',
      nthRoot: (value) => `Take the root of power ${value} on both sides.`,
      formula: 'Use the quadratic formula.',
      discriminant: (value) => `The discriminant is $b^2 - 4ac = ${value}$.`,
      formulaValues: 'Put in a, b and c.',
      noReal: 'The discriminant is negative, so there is no real solution.',
      complexRoots: 'The discriminant is negative, so the solutions are complex.',
      rationalRoot: (value) => `Try $x = ${value}$: it makes the left side 0, so $x - (${value})$ is a factor.`,
      solutions: 'So:',
      unsolved: 'No step-by-step method fits this equation; the answer above comes from the symbolic engine.',
    },
    verdict: {
      empty: 'Type an answer first.',
      unreadable: 'That can’t be read as math. Check the brackets.',
      names: 'The answer uses a name other than x.',
      count: 'The number of solutions isn’t right.',
      wrong: 'Not quite. Try again, or show the steps.',
      correct: 'Correct.',
    },
  },
  ko: {
    showSteps: '풀이 보기',
    hideSteps: '풀이 숨기기',
    working: '풀이',
    or: '또는',
    noSteps: '이 식에 맞는 단계별 풀이 방법이 없습니다. 위의 답은 기호 계산 엔진이 구한 것입니다.',
    loadingSteps: '풀이 단계를 구하는 중…',
    firstDerivativeOnly: '풀이는 1계 도함수까지만 보여 줍니다.',
    putIn: (point) => `$x = ${point}$을(를) 대입합니다.`,
    boundsDifference: (upper, lower) => `F(${upper}) - F(${lower})`,
    derivative: {
      constant: '상수의 도함수는 0입니다.',
      variable: '$x$의 도함수는 1입니다.',
      sum: '합의 법칙: 각 항을 미분합니다.',
      negation: '빼기 부호는 앞에 그대로 둡니다.',
      constantMultiple: (factor) => `상수배: $${factor}$을(를) 앞에 두고 나머지를 미분합니다.`,
      power: (factor) => `거듭제곱 법칙: 지수 $${factor}$을(를) 앞으로 내리고 지수를 1 줄입니다.`,
      product: (u, v) => `곱의 법칙: $(u*v)' = u'*v + u*v'$, 여기서 $u = ${u}$, $v = ${v}$입니다.`,
      quotient: (u, v) => `몫의 법칙: $(u/v)' = (u'*v - u*v')/v^2$, 여기서 $u = ${u}$, $v = ${v}$입니다.`,
      exponential: '$e^x$의 도함수는 $e^x$입니다.',
      exponentialBase: (a) => `$${a}^x$의 도함수는 $${a}^x ln(${a})$입니다.`,
      generalPower: '밑과 지수가 모두 변수이므로 $e^(v ln(u))$로 바꾸어 미분합니다.',
      function: (fn, derivative) => `$${fn}(x)$의 도함수는 $${derivative}$입니다.`,
      chain: (inner) => `연쇄 법칙: 안쪽 $${inner}$의 도함수를 곱합니다.`,
    },
    integral: {
      AddRule: '합의 법칙: 각 항을 적분합니다.',
      ConstantTimesRule: (constant) => `상수배: $${constant}$을(를) 적분 밖으로 꺼냅니다.`,
      ConstantRule: '상수 $c$의 적분은 $cx$입니다.',
      PowerRule: '거듭제곱 법칙: 지수를 1 올리고 새 지수로 나눕니다.',
      ExpRule: '$e^x$의 적분은 $e^x$입니다($a^x$의 적분은 $a^x/ln(a)$).',
      ReciprocalRule: '$1/x$의 적분은 $ln(x)$입니다(x > 0일 때, 일반적으로는 ln|x|).',
      URule: (uFunc) => `치환: $u = ${uFunc}$로 두고 $u$에 대해 적분한 뒤 $${uFunc}$을(를) 다시 넣습니다.`,
      PartsRule: (u, dv) => `부분적분, ∫ u dv = uv − ∫ v du, 여기서 $u = ${u}$, $dv = ${dv}$ dx입니다.`,
      CyclicPartsRule: '부분적분을 두 번 하면 같은 적분이 다시 나오므로, 그 적분에 대해 풉니다.',
      RewriteRule: (rewritten) => `피적분함수를 $${rewritten}$(으)로 바꿔 씁니다.`,
      ArctanRule: '기본 적분: $1/(x^2 + 1)$의 적분은 $arctan(x)$입니다.',
      standard: '기본 적분입니다.',
      special: '이 적분에는 특수함수가 필요합니다.',
      method: (name) => `방법: ${name}.`,
    },
    equation: {
      given: '주어진 방정식입니다.',
      collect: '모든 항을 왼쪽으로 옮깁니다.',
      isolate: '$x$가 있는 항은 왼쪽에, 수는 오른쪽에 둡니다.',
      divide: (value) => `양변을 $${value}$(으)로 나눕니다.`,
      identity: '양변이 항상 같으므로 모든 수가 해입니다.',
      contradiction: '양변이 같아질 수 없으므로 해가 없습니다.',
      factorOut: (value) => `공통인수 $${value}$을(를) 묶어 냅니다.`,
      factor: '인수분해합니다.',
      zeroProduct: '곱이 0이 되려면 인수 중 하나가 0이어야 합니다.',
      squareRoot: '양변에 제곱근을 취합니다(양수와 음수 모두).',
      nthRoot: (value) => `양변에 ${value}제곱근을 취합니다.`,
      formula: '근의 공식을 씁니다.',
      discriminant: (value) => `판별식은 $b^2 - 4ac = ${value}$입니다.`,
      formulaValues: 'a, b, c를 대입합니다.',
      noReal: '판별식이 음수이므로 실수해가 없습니다.',
      complexRoots: '판별식이 음수이므로 해는 복소수입니다.',
      rationalRoot: (value) => `$x = ${value}$을(를) 넣으면 좌변이 0이 되므로 $x - (${value})$은(는) 인수입니다.`,
      solutions: '따라서:',
      unsolved: '이 방정식에 맞는 단계별 풀이 방법이 없습니다. 위의 답은 기호 계산 엔진이 구한 것입니다.',
    },
    verdict: {
      empty: '먼저 답을 입력하세요.',
      unreadable: '수식으로 읽을 수 없습니다. 괄호를 확인하세요.',
      names: '답에 x가 아닌 다른 문자가 있습니다.',
      count: '해의 개수가 맞지 않습니다.',
      wrong: '아쉽네요. 다시 해 보거나 풀이를 보세요.',
      correct: '정답입니다.',
    },
  },
};
