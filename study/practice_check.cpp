// Answer checking for practice problems: exam and equation answers are
// evaluated as numbers; derivative and integral answers are compiled as
// functions of x and compared with the reference at fixed sample points.
#include <cctype>
#include <cmath>

#include "engine/compile.h"
#include "engine/evaluator.h"
#include "engine/parser.h"
#include "engine/value.h"
#include "study/practice.h"
#include "study/steps.h"

namespace vellumo {

namespace {

// Fixed points make a verdict repeatable for the same answer. None is an integer, and two are
// negative. Points where the answer or the reference is not finite are dropped later, and at least
// three must remain.
const double kSamples[] = {0.37, 0.81, 1.23, 1.77, 2.31, 2.93, -0.53, -1.41};

// A failing verdict carries its reason; correct() leaves the reason absent, as PracticeVerdict
// requires.
PracticeVerdict verdict(const char* reason) { return {false, std::string(reason)}; }
PracticeVerdict correct() { return {true, std::nullopt}; }

// Casting to unsigned char keeps std::isspace defined for UTF-8 bytes above 127. An all-space
// string gives "" because a meets b.
std::string trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// "x = 3" becomes " 3" and "a = b = 4" becomes " 4". Text without '=' is returned whole.
std::string afterLastEquals(const std::string& s) {
  size_t k = s.rfind('=');
  return k == std::string::npos ? s : s.substr(k + 1);
}

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

// undefinedName is set only when evaluation raised a MathError mentioning "not defined", so
// checkExam can report "names" rather than "unreadable".
struct NumberRead {
  bool ok = false;
  double value = 0;
  bool undefinedName = false;
};

// A calculator line that must be a plain expression with a real value.
NumberRead readNumber(const std::string& text) {
  NumberRead r;
  try {
    Statement st = parseStatement(text);
    // Non-expression statements and restricted expressions leave r.ok false.
    if (st.kind != StatementKind::Expr || st.restrict) return r;
    Value v = evaluate(st.expr, emptyEnv(), Settings{});
    // Complex or non-numeric results count as unreadable; only the real part is kept once the
    // value is known to be real.
    if (!v.isRealNumber()) return r;
    r.ok = true;
    r.value = v.z.re;
  } catch (const MathError& e) {
    r.undefinedName = contains(e.message, "not defined");
  } catch (const std::exception&) {
  }
  return r;
}

// The tolerance is absolute for |v| ≤ 1 and relative above. With tol 1e-9, v = 1000 allows a
// difference of 1e-6, while v = 0.5 allows 1e-9.
bool near(double u, double v, double tol) { return std::fabs(u - v) <= tol * std::fmax(1.0, std::fabs(v)); }

PracticeVerdict checkExam(const PracticeProblem& p, const std::string& text) {
  // An exam problem without a numeric answer can never be matched, so every input is "wrong".
  if (!p.value) return verdict("wrong");
  NumberRead r = readNumber(afterLastEquals(text));
  if (!r.ok) return verdict(r.undefinedName ? "names" : "unreadable");
  return near(r.value, *p.value, 1e-9) ? correct() : verdict("wrong");
}

// Letters, digits and underscore: the bytes that make "or" part of a longer word.
bool isWordByte(unsigned char c) { return std::isalnum(c) || c == '_'; }

// Parts of an equation answer: split at ",", ";", the word "or" and "또는".
std::vector<std::string> answerParts(const std::string& text) {
  static const std::string kKoreanOr = "또는";
  std::vector<std::string> parts;
  std::string current;
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    // Braces are dropped everywhere, so "{2, 3}" splits exactly like "2, 3".
    if (c == '{' || c == '}') {
      ++i;
      continue;
    }
    if (c == ',' || c == ';') {
      parts.push_back(current);
      current.clear();
      ++i;
      continue;
    }
    // The Korean word is compared byte for byte against its UTF-8 spelling and splits wherever it
    // appears.
    if (text.compare(i, kKoreanOr.size(), kKoreanOr) == 0) {
      parts.push_back(current);
      current.clear();
      i += kKoreanOr.size();
      continue;
    }
    // "or" in any case splits only when no word byte is on either side: "2 OR 3" splits, but "for"
    // and "order" stay whole.
    bool wordOr = i + 1 < text.size() && std::tolower(static_cast<unsigned char>(text[i])) == 'o' &&
                  std::tolower(static_cast<unsigned char>(text[i + 1])) == 'r' &&
                  (i == 0 || !isWordByte(static_cast<unsigned char>(text[i - 1]))) &&
                  (i + 2 >= text.size() || !isWordByte(static_cast<unsigned char>(text[i + 2])));
    if (wordOr) {
      parts.push_back(current);
      current.clear();
      i += 2;
      continue;
    }
    current += c;
    ++i;
  }
  // The last piece is pushed even when empty. Empty and blank pieces are then dropped, so "2,,3"
  // gives ["2", "3"].
  parts.push_back(current);
  std::vector<std::string> out;
  for (const auto& part : parts) {
    std::string t = trim(part);
    if (!t.empty()) out.push_back(t);
  }
  return out;
}

// Each piece is read as a number after its own "x =" is dropped. A value within 1e-9 of one
// already entered is merged, so "2, 2" counts once. For solutions {-1, 3}, "x = 3 or x = -1"
// yields 3 and -1: the count matches and both are found.
PracticeVerdict checkEquation(const PracticeProblem& p, const std::string& text) {
  std::vector<double> entered;
  for (const auto& part : answerParts(text)) {
    NumberRead r = readNumber(afterLastEquals(part));
    // One unreadable piece fails the whole answer, even if the other pieces are right.
    if (!r.ok) return verdict("unreadable");
    bool repeat = false;
    for (double e : entered)
      if (std::fabs(e - r.value) <= 1e-9) repeat = true;
    if (!repeat) entered.push_back(r.value);
  }
  // Because entered values are distinct and the counts match, finding every solution means nothing
  // extra was typed.
  if (entered.size() != p.solutions.size()) return verdict("count");
  for (double s : p.solutions) {
    bool found = false;
    for (double e : entered)
      if (near(e, s, 1e-9)) found = true;
    if (!found) return verdict("wrong");
  }
  return correct();
}

// x is the only variable, and trigonometry always uses radians, so the answer and the reference
// are compiled alike.
CompiledReal compileInX(const NodePtr& tree) {
  RealContext context;
  context.vars = {"x"};
  context.angle = AngleUnit::Rad;
  return compileReal(tree, context);
}

// The match is case-insensitive and accepts both the straight and the curly apostrophe in "can't
// be graphed".
bool namesMessage(const std::string& message) {
  std::string m = lower(message);
  return contains(m, "not defined") || contains(m, "unknown") || contains(m, "can't be graphed") ||
         contains(m, "can\u2019t be graphed");
}

// Removes a trailing "+ C" (any spaces) from a trimmed answer.
std::string withoutConstant(const std::string& text) {
  std::string t = text;
  // Only a capital C at the very end counts, so "2x + c" keeps its c.
  if (t.empty() || t.back() != 'C') return t;
  size_t k = t.size() - 1;
  while (k > 0 && std::isspace(static_cast<unsigned char>(t[k - 1]))) --k;
  // A bare "C", or a C with no plus before it, is returned unchanged. "x^2 +  C" gives "x^2".
  if (k == 0 || t[k - 1] != '+') return t;
  return trim(t.substr(0, k - 1));
}

// Composite Simpson's rule with 200 subintervals, an even count as the rule needs. h = (hi −
// lo)/200, and interior weights alternate 4, 2.
double simpson(const CompiledReal& f, double lo, double hi) {
  const int n = 200;
  double h = (hi - lo) / n;
  double sum = f(lo) + f(hi);
  for (int i = 1; i < n; ++i) sum += (i % 2 ? 4.0 : 2.0) * f(lo + i * h);
  return sum * h / 3.0;
}

PracticeVerdict checkFunction(const PracticeProblem& p, const std::string& text) {
  CompiledReal answer;
  try {
    // "+ C" is removed before the split at '=', so "y = x^2 + C" becomes " x^2".
    answer = compileInX(parseExpression(afterLastEquals(withoutConstant(text))));
  } catch (const MathError& e) {
    return verdict(namesMessage(e.message) ? "names" : "unreadable");
  } catch (const std::exception&) {
    return verdict("unreadable");
  }
  // This check comes after the answer compiles, so a malformed answer still reports unreadable or
  // names even when the problem has no target.
  if (p.target.empty() || !p.target[0]) return verdict("wrong");
  CompiledReal reference;
  try {
    // For a derivative the reference is the engine's derivative of the target. For an integral the
    // target itself is the integrand.
    NodePtr ref = p.topic == "derivative" ? derivativeSteps(p.target[0], "x").result : p.target[0];
    reference = compileInX(ref);
  } catch (const std::exception&) {
    return verdict("wrong");  // no reference to compare with
  }

  std::vector<double> kept;
  for (double x : kSamples)
    if (std::isfinite(answer(x)) && std::isfinite(reference(x))) kept.push_back(x);
  // Fewer than three usable points is judged wrong rather than accepted on too little evidence.
  if (kept.size() < 3) return verdict("wrong");

  if (p.topic == "derivative") {
    for (double x : kept)
      if (!near(answer(x), reference(x), 1e-6)) return verdict("wrong");
    return correct();
  }
  // The typed antiderivative F is checked through F(hi) − F(lo) against Simpson's integral of the
  // integrand, so any constant cancels. Pairs follow kSamples order; for (2.93, -0.53), fmin and
  // fmax give lo = -0.53 and hi = 2.93.
  for (size_t k = 0; k + 1 < kept.size(); ++k) {
    double lo = std::fmin(kept[k], kept[k + 1]);
    double hi = std::fmax(kept[k], kept[k + 1]);
    if (!near(answer(hi) - answer(lo), simpson(reference, lo, hi), 1e-6)) return verdict("wrong");
  }
  return correct();
}

}  // namespace

// Trimming first makes whitespace-only input "empty". Any topic other than the three practice
// topics goes to checkExam. The catch keeps the promise that this never raises.
PracticeVerdict checkAnswer(const PracticeProblem& problem, const std::string& typed) {
  std::string text = trim(typed);
  if (text.empty()) return verdict("empty");
  try {
    if (problem.topic == "equation") return checkEquation(problem, text);
    if (problem.topic == "derivative" || problem.topic == "integral") return checkFunction(problem, text);
    return checkExam(problem, text);
  } catch (const std::exception&) {
    return verdict("unreadable");
  }
}

}  // namespace vellumo
