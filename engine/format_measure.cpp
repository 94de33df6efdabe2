// Surds and the text of geometry measurements and custom labels.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>

#include "engine/format.h"

namespace vellumo {

namespace {

// Integers are exact in a double only below 2^53; beyond that "integer"
// means nothing useful to a surd.
constexpr double kExactLimit = 9007199254740992.0;  // 2^53

std::int64_t gcdOr1(std::int64_t x, std::int64_t y) {
  const std::int64_t g = std::gcd(x, y);
  return g == 0 ? 1 : g;
}

std::string trimmedText(std::string s) {
  if (s.find('.') == std::string::npos) return s;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// "−0" → "0" (keeping the fixed decimals); otherwise a leading "-" becomes U+2212.
std::string displayMinus(const std::string& s) {
  if (s.empty() || s[0] != '-') return s;
  if (s.find_first_not_of("0.", 1) == std::string::npos) return s.substr(1);
  return "−" + s.substr(1);
}

std::string integerText(std::int64_t v) { return v < 0 ? "−" + std::to_string(-v) : std::to_string(v); }

bool asciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool asciiDigit(char c) { return c >= '0' && c <= '9'; }
bool wordChar(char c) { return asciiLetter(c) || asciiDigit(c) || c == '_'; }

const char* const kSuperDigits[10] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
const char* const kSubDigits[10] = {"₀", "₁", "₂", "₃", "₄", "₅", "₆", "₇", "₈", "₉"};

// sqrt(group) and sqrtword → √group, √word.
std::string rootSigns(std::string_view t) {
  std::string out;
  const size_t n = t.size();
  for (size_t i = 0; i < n;) {
    if (t.compare(i, 4, "sqrt") == 0) {
      const size_t j = i + 4;
      if (j < n && t[j] == '(') {
        const size_t close = t.find_first_of("()", j + 1);
        if (close != std::string_view::npos && t[close] == ')') {
          out += "√";
          out.append(t.substr(j + 1, close - j - 1));
          i = close + 1;
          continue;
        }
      } else if (j < n && wordChar(t[j])) {
        size_t k = j;
        while (k < n && wordChar(t[k])) ++k;
        out += "√";
        out.append(t.substr(j, k - j));
        i = k;
        continue;
      }
    }
    out.push_back(t[i]);
    ++i;
  }
  return out;
}

// Greek names standing alone (not inside a longer run of letters).
std::string greekLetters(std::string_view t) {
  static const std::pair<const char*, const char*> kGreek[] = {{"theta", "θ"}, {"alpha", "α"}, {"beta", "β"},
                                                               {"gamma", "γ"}, {"phi", "φ"},   {"pi", "π"}};
  std::string out;
  const size_t n = t.size();
  for (size_t i = 0; i < n;) {
    if (asciiLetter(t[i]) && (i == 0 || !asciiLetter(t[i - 1]))) {
      size_t k = i;
      while (k < n && asciiLetter(t[k])) ++k;
      const std::string_view word = t.substr(i, k - i);
      const char* greek = nullptr;
      for (const auto& [name, letter] : kGreek) {
        if (word == name) greek = letter;
      }
      if (greek) {
        out += greek;
      } else {
        out.append(word);
      }
      i = k;
      continue;
    }
    out.push_back(t[i]);
    ++i;
  }
  return out;
}

// "^" or "_" followed by a run of allowed characters, optionally in braces:
// the length of the marker and run, and where the run is, or 0 when none.
size_t scriptRun(std::string_view t, size_t at, bool super, size_t& runStart, size_t& runLen) {
  auto allowed = [super](char c) { return asciiDigit(c) || (super && (c == '-' || c == 'n')); };
  const size_t n = t.size();
  size_t j = at + 1;
  const bool braced = j < n && t[j] == '{';
  if (braced) ++j;
  size_t k = j;
  while (k < n && allowed(t[k])) ++k;
  if (k == j) return 0;
  if (braced) {
    if (k >= n || t[k] != '}') return 0;
    runStart = j;
    runLen = k - j;
    return k + 1 - at;
  }
  runStart = j;
  runLen = k - j;
  return k - at;
}

std::string scripts(std::string_view t) {
  std::string out;
  const size_t n = t.size();
  for (size_t i = 0; i < n;) {
    if (t[i] == '^' || t[i] == '_') {
      const bool super = t[i] == '^';
      size_t runStart = 0, runLen = 0;
      const size_t used = scriptRun(t, i, super, runStart, runLen);
      if (used) {
        for (size_t k = runStart; k < runStart + runLen; ++k) {
          const char c = t[k];
          if (c == '-') {
            out += "⁻";
          } else if (c == 'n') {
            out += "ⁿ";
          } else {
            out += (super ? kSuperDigits : kSubDigits)[c - '0'];
          }
        }
        i += used;
        continue;
      }
    }
    out.push_back(t[i]);
    ++i;
  }
  return out;
}

}  // namespace

std::optional<NumDen> rationalOf(double x) {
  if (!std::isfinite(x) || std::fabs(x) >= kExactLimit) return std::nullopt;
  const double tol = 1e-11 * std::fmax(1, std::fabs(x));
  const double whole = std::round(x);
  if (std::fabs(x - whole) <= tol) return NumDen{static_cast<std::int64_t>(whole), 1};
  double p0 = 0, p1 = 1, q0 = 1, q1 = 0;
  double rem = x;
  for (int term = 0; term < 24; ++term) {
    const double a = std::floor(rem);
    const double p = a * p1 + p0;
    const double q = a * q1 + q0;
    if (q > 1000) return std::nullopt;
    if (std::fabs(p / q - x) <= tol) return NumDen{static_cast<std::int64_t>(p), static_cast<std::int64_t>(q)};
    const double next = 1 / (rem - a);
    if (!std::isfinite(next)) return std::nullopt;
    rem = next;
    p0 = p1;
    p1 = p;
    q0 = q1;
    q1 = q;
  }
  return std::nullopt;
}

std::optional<Surd> surdOfRational(double x) {
  const auto r = rationalOf(x);
  if (!r) return std::nullopt;
  return Surd{r->n, 1, r->d};
}

std::optional<Surd> surdOfSquare(double x) {
  const auto r = rationalOf(x);
  if (!r || r->n < 0) return std::nullopt;
  const double product = static_cast<double>(r->n) * static_cast<double>(r->d);
  if (product >= kExactLimit) return std::nullopt;
  const std::int64_t m = r->n * r->d;
  if (m == 0) return Surd{0, 1, 1};
  // m = root²·free with free square-free. Primes up to the cube root of what
  // is left are divided out; the rest then has at most two prime factors, so
  // it is either a square of a prime or square-free.
  std::int64_t root = 1, free = 1, rest = m;
  auto take = [&](std::int64_t p) {
    int e = 0;
    while (rest % p == 0) {
      rest /= p;
      ++e;
    }
    for (int k = 0; k < e / 2; ++k) root *= p;
    if (e % 2) free *= p;
  };
  take(2);
  for (std::int64_t p = 3; p * p * p <= rest; p += 2) take(p);
  if (rest > 1) {
    auto s = static_cast<std::int64_t>(std::sqrt(static_cast<double>(rest)));
    while (s * s > rest) --s;
    while ((s + 1) * (s + 1) <= rest) ++s;
    if (s * s == rest) {
      root *= s;
    } else {
      free *= rest;
    }
  }
  const std::int64_t g = gcdOr1(root, r->d);
  return Surd{root / g, free, r->d / g};
}

Surd scaleSurd(const Surd& s, std::int64_t t, std::int64_t n) {
  std::int64_t a = s.a * t;
  std::int64_t c = s.c * n;
  if (c < 0) {  // keep the denominator positive
    a = -a;
    c = -c;
  }
  const std::int64_t g = gcdOr1(a, c);
  return Surd{a / g, s.b, c / g};
}

std::string surdText(const Surd& s, bool pi) {
  if (s.a == 0) return "0";
  std::string out = s.a < 0 ? "−" : "";
  const std::int64_t mag = s.a < 0 ? -s.a : s.a;
  const bool factorFollows = s.b != 1 || pi;
  if (!(mag == 1 && factorFollows)) out += std::to_string(mag);
  if (s.b != 1) out += "√" + std::to_string(s.b);
  if (pi) out += "π";
  if (s.c != 1) out += "/" + std::to_string(s.c);
  return out;
}

std::optional<MeasureFormat> measureFormatFromName(std::string_view name) {
  if (name == "auto") return MeasureFormat::Auto;
  if (name == "radical") return MeasureFormat::Radical;
  if (name == "pi") return MeasureFormat::Pi;
  if (name == "fraction") return MeasureFormat::Fraction;
  if (name == "decimal") return MeasureFormat::Decimal;
  return std::nullopt;
}

const char* measureFormatName(MeasureFormat format) {
  switch (format) {
    case MeasureFormat::Auto:
      return "auto";
    case MeasureFormat::Radical:
      return "radical";
    case MeasureFormat::Pi:
      return "pi";
    case MeasureFormat::Fraction:
      return "fraction";
    case MeasureFormat::Decimal:
      return "decimal";
  }
  return "auto";
}

MeasureText measureText(const Measure& m, const MeasureTextStyle& style) {
  const double dd = std::isfinite(style.decimals) ? std::round(style.decimals) : 2;
  const int d = static_cast<int>(std::fmin(4, std::fmax(0, dd)));
  const bool decimal = style.format == MeasureFormat::Decimal;
  const std::string raw = fixedText(m.value, d);
  const std::string fixed = displayMinus(raw);
  const std::string trimmed = displayMinus(trimmedText(raw));

  if (m.kind == MeasureKind::Angle) {
    const bool whole = m.exact && m.exact->b == 1 && m.exact->c == 1;
    if (!whole && !decimal && style.angleForm == AngleForm::Trig && m.trig) return {*m.trig, false};
    std::string text;
    if (whole && !decimal) {
      text = integerText(m.exact->a);
    } else {
      text = decimal ? fixed : trimmed;
    }
    return {text + "°", !m.exact && !decimal};
  }

  MeasureText out;
  if (decimal) {
    out = {fixed, false};
  } else if (m.exact && (style.format != MeasureFormat::Fraction || m.exact->b == 1)) {
    out = {surdText(*m.exact, m.pi), false};
  } else {
    out = {trimmed, true};
  }
  std::string_view unit = style.unit;
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!unit.empty() && space(unit.front())) unit.remove_prefix(1);
  while (!unit.empty() && space(unit.back())) unit.remove_suffix(1);
  if (!unit.empty()) {
    out.text += " ";
    out.text.append(unit);
    if (m.kind == MeasureKind::Area) out.text += "²";
  }
  return out;
}

std::string superscripts(std::string_view text) { return scripts(greekLetters(rootSigns(text))); }

}  // namespace vellumo
