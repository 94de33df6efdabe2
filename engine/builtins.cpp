#include "engine/builtins.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>

#include "engine/builtins_checks.h"
#include "engine/evaluator.h"
#include "engine/matrix.h"
#include "engine/numeric.h"
#include "engine/shapes.h"
#include "engine/statistics.h"

namespace vellumo {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
using Cs = std::vector<Complex>;
using Args = std::vector<Value>;

// ---------------------------------------------------------------- scalar helpers

double realOf(const std::string& name, const Complex& z) {
  if (!z.isReal()) checks::fail(name + " needs real numbers");
  return z.re;
}

double wholeOf(const std::string& name, const Complex& z) {
  if (!z.isReal() || !std::isfinite(z.re) || std::floor(z.re) != z.re) {
    checks::fail(name + " needs whole numbers");
  }
  return z.re;
}

double gcdOf(double a, double b) {
  a = std::fabs(a);
  b = std::fabs(b);
  while (b != 0) {
    double t = std::fmod(a, b);
    a = b;
    b = t;
  }
  return a;
}

double roundHalfUp(double x) {
  // floor(x + 0.5) would round 0.49999999999999994 up; compare the fraction instead.
  double f = std::floor(x);
  return x - f >= 0.5 ? f + 1 : f;
}

double nCrOf(double n, double r) {
  if (r < 0 || r > n) return 0;
  return std::round(binomialCoefficient(n, r));
}

double nPrOf(double n, double r) {
  if (r < 0 || r > n) return 0;
  double p = 1;
  // Each factor is at least 1 and r! alone overflows past 170, so stop at +∞.
  for (double i = 0; i < r && std::isfinite(p); ++i) p *= n - i;
  return p;
}

Complex cbrtOf(const Complex& z) {
  if (z.isReal()) return Complex(std::cbrt(z.re));
  return z.pow(Complex(1.0 / 3));
}

Complex rootOf(const Cs& a) {
  const Complex& x = a[0];
  double n = wholeOf("root", a[1]);
  if (n == 0) checks::fail("root(x, 0) is undefined");
  bool odd = std::fmod(n, 2) != 0;
  if (x.isReal() && (x.re >= 0 || odd)) {
    if (x.re < 0) return Complex(-std::pow(-x.re, 1 / n));
    return Complex(std::pow(x.re, 1 / n));
  }
  return x.pow(Complex(1 / n));
}

Complex logTen(const Complex& z) {
  // log10 keeps exact powers of ten exact (log(1000) is 3, not 2.9999999999999996).
  if (z.isReal() && z.re > 0) return Complex(std::log10(z.re));
  Complex l = z.log();
  const double ln10 = std::log(10.0);
  return Complex(l.re / ln10, l.im / ln10);
}

Complex minMax(const std::string& name, const Cs& a, bool wantMax) {
  double best = realOf(name, a[0]);
  bool nan = std::isnan(best);
  for (size_t k = 1; k < a.size(); ++k) {
    double x = realOf(name, a[k]);
    if (std::isnan(x)) nan = true;
    if (wantMax ? x > best : x < best) best = x;
  }
  return Complex(nan ? kNaN : best);
}

ScalarEntry unary(std::function<Complex(const Complex&, const Settings&)> f) {
  return ScalarEntry{1, 1, [f = std::move(f)](const Cs& a, const Settings& s) { return f(a[0], s); }};
}

ScalarEntry realUnary(const std::string& name, double (*f)(double)) {
  return ScalarEntry{1, 1, [name, f](const Cs& a, const Settings&) { return Complex(f(realOf(name, a[0]))); }};
}

std::vector<std::pair<std::string, ScalarEntry>> buildScalarTable() {
  std::vector<std::pair<std::string, ScalarEntry>> t;
  t.emplace_back("sin", unary(angleSin));
  t.emplace_back("cos", unary(angleCos));
  t.emplace_back("tan", unary(angleTan));
  t.emplace_back("sec", unary(angleSec));
  t.emplace_back("csc", unary(angleCsc));
  t.emplace_back("cot", unary(angleCot));
  t.emplace_back("degrees", unary(degreesToAngle));
  ScalarEntry arcsin = unary([](const Complex& z, const Settings& s) { return fromRadians(z.asin(), s); });
  ScalarEntry arccos = unary([](const Complex& z, const Settings& s) { return fromRadians(z.acos(), s); });
  ScalarEntry arctan = unary([](const Complex& z, const Settings& s) { return fromRadians(z.atan(), s); });
  t.emplace_back("arcsin", arcsin);
  t.emplace_back("arccos", arccos);
  t.emplace_back("arctan", arctan);
  t.emplace_back("sinh", unary([](const Complex& z, const Settings&) { return z.sinh(); }));
  t.emplace_back("cosh", unary([](const Complex& z, const Settings&) { return z.cosh(); }));
  t.emplace_back("tanh", unary([](const Complex& z, const Settings&) { return z.tanh(); }));
  t.emplace_back("exp", unary([](const Complex& z, const Settings&) { return z.exp(); }));
  t.emplace_back("ln", unary([](const Complex& z, const Settings&) { return z.log(); }));
  t.emplace_back("log", unary([](const Complex& z, const Settings&) { return logTen(z); }));
  t.emplace_back("sqrt", unary([](const Complex& z, const Settings&) { return z.sqrt(); }));
  t.emplace_back("cbrt", unary([](const Complex& z, const Settings&) { return cbrtOf(z); }));
  t.emplace_back("root", ScalarEntry{2, 2, [](const Cs& a, const Settings&) { return rootOf(a); }});
  t.emplace_back("abs", unary([](const Complex& z, const Settings&) { return Complex(z.abs()); }));
  t.emplace_back("floor", realUnary("floor", [](double x) { return std::floor(x); }));
  t.emplace_back("ceil", realUnary("ceil", [](double x) { return std::ceil(x); }));
  t.emplace_back("round", realUnary("round", roundHalfUp));
  t.emplace_back("sign", realUnary("sign", [](double x) {
                   if (std::isnan(x)) return x;
                   return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0;
                 }));
  t.emplace_back("min",
                 ScalarEntry{1, kUnbounded, [](const Cs& a, const Settings&) { return minMax("min", a, false); }});
  t.emplace_back("max",
                 ScalarEntry{1, kUnbounded, [](const Cs& a, const Settings&) { return minMax("max", a, true); }});
  t.emplace_back("gcd", ScalarEntry{1, kUnbounded, [](const Cs& a, const Settings&) {
                                      double g = wholeOf("gcd", a[0]);
                                      for (size_t k = 1; k < a.size(); ++k) g = gcdOf(g, wholeOf("gcd", a[k]));
                                      return Complex(g);
                                    }});
  t.emplace_back("lcm", ScalarEntry{1, kUnbounded, [](const Cs& a, const Settings&) {
                                      double l = wholeOf("lcm", a[0]);
                                      for (size_t k = 1; k < a.size(); ++k) {
                                        double b = wholeOf("lcm", a[k]);
                                        l = (l == 0 || b == 0) ? 0 : std::fabs(l / gcdOf(l, b) * b);
                                      }
                                      return Complex(l);
                                    }});
  t.emplace_back("mod", ScalarEntry{2, 2, [](const Cs& a, const Settings&) {
                                      double x = realOf("mod", a[0]);
                                      double m = realOf("mod", a[1]);
                                      if (m == 0) checks::fail("mod by 0 is undefined");
                                      return Complex(std::fmod(std::fmod(x, m) + m, m));
                                    }});
  auto ncr = [](const std::string& name) {
    return ScalarEntry{2, 2, [name](const Cs& a, const Settings&) {
                         double n = wholeOf(name, a[0]);
                         double r = wholeOf(name, a[1]);
                         return Complex(nCrOf(n, r));
                       }};
  };
  auto npr = [](const std::string& name) {
    return ScalarEntry{2, 2, [name](const Cs& a, const Settings&) {
                         double n = wholeOf(name, a[0]);
                         double r = wholeOf(name, a[1]);
                         return Complex(nPrOf(n, r));
                       }};
  };
  t.emplace_back("nCr", ncr("nCr"));
  t.emplace_back("nPr", npr("nPr"));
  t.emplace_back("factorial", realUnary("factorial", factorialOf));
  t.emplace_back("re", unary([](const Complex& z, const Settings&) { return Complex(z.re); }));
  t.emplace_back("im", unary([](const Complex& z, const Settings&) { return Complex(z.im); }));
  t.emplace_back("arg", unary([](const Complex& z, const Settings& s) { return fromRadians(Complex(z.arg()), s); }));
  t.emplace_back("conj", unary([](const Complex& z, const Settings&) { return z.conj(); }));
  t.emplace_back("asin", arcsin);
  t.emplace_back("acos", arccos);
  t.emplace_back("atan", arctan);
  t.emplace_back("ncr", ncr("ncr"));
  t.emplace_back("npr", npr("npr"));
  // The reciprocal inverses as 1/x fed to the inverse (arccot(x) = arctan(1/x),
  // so arccot(-1) = -π/4 and arccot(0) = π/2, as the symbolic engine has them),
  // and the inverse hyperbolic functions the symbolic engine writes.
  ScalarEntry arcsec =
      unary([](const Complex& z, const Settings& s) { return fromRadians(Complex::ONE.div(z).acos(), s); });
  ScalarEntry arccsc =
      unary([](const Complex& z, const Settings& s) { return fromRadians(Complex::ONE.div(z).asin(), s); });
  ScalarEntry arccot =
      unary([](const Complex& z, const Settings& s) { return fromRadians(Complex::ONE.div(z).atan(), s); });
  ScalarEntry arsinh = unary([](const Complex& z, const Settings&) { return z.asinh(); });
  ScalarEntry arcosh = unary([](const Complex& z, const Settings&) { return z.acosh(); });
  ScalarEntry artanh = unary([](const Complex& z, const Settings&) { return z.atanh(); });
  t.emplace_back("arcsec", arcsec);
  t.emplace_back("arccsc", arccsc);
  t.emplace_back("arccot", arccot);
  t.emplace_back("asinh", arsinh);
  t.emplace_back("acosh", arcosh);
  t.emplace_back("atanh", artanh);
  t.emplace_back("asec", arcsec);
  t.emplace_back("acsc", arccsc);
  t.emplace_back("acot", arccot);
  t.emplace_back("arcsinh", arsinh);
  t.emplace_back("arccosh", arcosh);
  t.emplace_back("arctanh", artanh);
  return t;
}

// ---------------------------------------------------------------- integer helpers

std::vector<int64_t> primeFactors(int64_t n) {
  std::vector<int64_t> out;
  for (int64_t p : {2, 3}) {
    while (n % p == 0) {
      out.push_back(p);
      n /= p;
    }
  }
  for (int64_t k = 5; k * k <= n; k += 6) {
    for (int64_t p : {k, k + 2}) {
      while (n % p == 0) {
        out.push_back(p);
        n /= p;
      }
    }
  }
  if (n > 1) out.push_back(n);
  return out;
}

bool isPrime(int64_t n) {
  if (n < 2) return false;
  if (n < 4) return true;
  if (n % 2 == 0 || n % 3 == 0) return false;
  for (int64_t k = 5; k * k <= n; k += 6) {
    if (n % k == 0 || n % (k + 2) == 0) return false;
  }
  return true;
}

Value intList(const std::vector<int64_t>& v) {
  Cs items;
  items.reserve(v.size());
  for (int64_t x : v) items.emplace_back(static_cast<double>(x));
  return Value::list(std::move(items));
}

// A matrix too big to show or keep is refused rather than allocated.
constexpr double kMaxIdentity = 1000;

Value withBase(const std::string& name, const Value& v, int base) {
  return Value::number(Complex(checks::integer(name, v, -INFINITY)), base);
}

std::vector<std::pair<std::string, ValueEntry>> buildMatrixTable() {
  std::vector<std::pair<std::string, ValueEntry>> t;
  t.emplace_back("det", ValueEntry{1, 1, [](const Args& a, const Settings&) {
                                     Value m = checks::matrix("det", a[0]);
                                     checks::square("det", m);
                                     return Value::number(eliminate(m).det);
                                   }});
  t.emplace_back("inv",
                 ValueEntry{1, 1, [](const Args& a, const Settings&) { return inverse(checks::matrix("inv", a[0])); }});
  t.emplace_back("transpose", ValueEntry{1, 1, [](const Args& a, const Settings&) {
                                           return transpose(checks::matrix("transpose", a[0]));
                                         }});
  t.emplace_back("rank", ValueEntry{1, 1, [](const Args& a, const Settings&) {
                                      return Value::real(
                                          static_cast<double>(eliminate(checks::matrix("rank", a[0])).pivots.size()));
                                    }});
  t.emplace_back("rref", ValueEntry{1, 1, [](const Args& a, const Settings&) {
                                      return eliminate(checks::matrix("rref", a[0])).reduced;
                                    }});
  t.emplace_back("trace", ValueEntry{1, 1, [](const Args& a, const Settings&) {
                                       Value m = checks::matrix("trace", a[0]);
                                       checks::square("trace", m);
                                       Complex sum = Complex::ZERO;
                                       for (int k = 0; k < m.rows; ++k) sum = sum.add(m.at(k, k));
                                       return Value::number(sum);
                                     }});
  t.emplace_back("identity", ValueEntry{1, 1, [](const Args& a, const Settings&) {
                                          double n = checks::integer("identity", a[0], 1);
                                          if (n > kMaxIdentity) checks::fail("identity goes up to 1000");
                                          return identity(static_cast<int>(n));
                                        }});
  t.emplace_back("dot", ValueEntry{2, 2, [](const Args& a, const Settings&) {
                                     const Cs& x = checks::list("dot", a[0]);
                                     const Cs& y = checks::list("dot", a[1]);
                                     if (x.size() != y.size()) {
                                       checks::fail("dot needs lists of the same length (" + std::to_string(x.size()) +
                                                    " and " + std::to_string(y.size()) + ")");
                                     }
                                     Complex sum = Complex::ZERO;
                                     for (size_t k = 0; k < x.size(); ++k) sum = sum.add(x[k].mul(y[k]));
                                     return Value::number(sum);
                                   }});
  t.emplace_back(
      "cross", ValueEntry{2, 2, [](const Args& a, const Settings&) {
                            const Cs& x = checks::list("cross", a[0]);
                            const Cs& y = checks::list("cross", a[1]);
                            if (x.size() != 3 || y.size() != 3) checks::fail("cross needs two lists of length 3");
                            return Value::list({x[1].mul(y[2]).sub(x[2].mul(y[1])), x[2].mul(y[0]).sub(x[0].mul(y[2])),
                                                x[0].mul(y[1]).sub(x[1].mul(y[0]))});
                          }});
  t.emplace_back("norm", ValueEntry{1, 1, [](const Args& a, const Settings&) {
                                      if (a[0].isNum()) return Value::real(a[0].z.abs());
                                      double s = 0;
                                      for (const Complex& z : checks::list("norm", a[0])) s += z.abs() * z.abs();
                                      return Value::real(std::sqrt(s));
                                    }});
  t.emplace_back("isprime", ValueEntry{1, 1, [](const Args& a, const Settings&) {
                                         return Value::boolean(isPrime(
                                             static_cast<int64_t>(checks::integer("isprime", a[0], -INFINITY))));
                                       }});
  t.emplace_back("primefactors", ValueEntry{1, 1, [](const Args& a, const Settings&) {
                                              return intList(primeFactors(
                                                  static_cast<int64_t>(checks::integer("primefactors", a[0], 2))));
                                            }});
  t.emplace_back("divisors", ValueEntry{1, 1, [](const Args& a, const Settings&) {
                                          int64_t n = static_cast<int64_t>(checks::integer("divisors", a[0], 1));
                                          std::vector<int64_t> divs{1};
                                          std::vector<int64_t> factors = primeFactors(n);
                                          for (size_t k = 0; k < factors.size();) {
                                            int64_t p = factors[k];
                                            size_t e = 0;
                                            while (k < factors.size() && factors[k] == p) {
                                              ++e;
                                              ++k;
                                            }
                                            size_t have = divs.size();
                                            int64_t power = 1;
                                            for (size_t j = 0; j < e; ++j) {
                                              power *= p;
                                              for (size_t d = 0; d < have; ++d) divs.push_back(divs[d] * power);
                                            }
                                          }
                                          std::sort(divs.begin(), divs.end());
                                          return intList(divs);
                                        }});
  t.emplace_back("bin", ValueEntry{1, 1, [](const Args& a, const Settings&) { return withBase("bin", a[0], 2); }});
  t.emplace_back("oct", ValueEntry{1, 1, [](const Args& a, const Settings&) { return withBase("oct", a[0], 8); }});
  t.emplace_back("hex", ValueEntry{1, 1, [](const Args& a, const Settings&) { return withBase("hex", a[0], 16); }});
  t.emplace_back("dec", ValueEntry{1, 1, [](const Args& a, const Settings&) {
                                     return Value::number(Complex(checks::integer("dec", a[0], -INFINITY)));
                                   }});
  t.emplace_back("base", ValueEntry{2, 2, [](const Args& a, const Settings&) {
                                      double b = checks::integer("base", a[1], 2);
                                      if (b > 36) checks::fail("base goes up to 36");
                                      return withBase("base", a[0], static_cast<int>(b));
                                    }});
  return t;
}

// ---------------------------------------------------------------- lookup

// Entries index their arguments freely, so each checks its own arity as
// well: a caller that skips checkArity gets the message instead of a crash.
template <typename Entry>
Entry guarded(const std::string& name, Entry entry) {
  auto inner = std::move(entry.fn);
  int min = entry.minArgs;
  int max = entry.maxArgs;
  entry.fn = [name, min, max, inner = std::move(inner)](const auto& args, const Settings& s) {
    Evaluator::checkArity(name, min, max, static_cast<int>(args.size()));
    return inner(args, s);
  };
  return entry;
}

template <typename Entry>
class Table {
 public:
  explicit Table(std::vector<std::pair<std::string, Entry>> rows) {
    for (auto& [name, entry] : rows) {
      names_.push_back(name);
      map_.emplace(name, guarded(name, std::move(entry)));
    }
  }
  const Entry* find(std::string_view name) const {
    auto it = map_.find(name);
    return it == map_.end() ? nullptr : &it->second;
  }
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
  std::map<std::string, Entry, std::less<>> map_;
};

const Table<ScalarEntry>& scalarTable() {
  static const Table<ScalarEntry> table(buildScalarTable());
  return table;
}

const Table<ValueEntry>& matrixTable() {
  static const Table<ValueEntry> table(buildMatrixTable());
  return table;
}

const Table<ValueEntry>& shapes() {
  static const Table<ValueEntry> table(shapeTable());
  return table;
}

const Table<ValueEntry>& statistics() {
  static const Table<ValueEntry> table(statisticsTable());
  return table;
}

}  // namespace

const ScalarEntry* findScalar(std::string_view name) { return scalarTable().find(name); }
const ValueEntry* findMatrix(std::string_view name) { return matrixTable().find(name); }
const ValueEntry* findShape(std::string_view name) { return shapes().find(name); }
const ValueEntry* findStatistic(std::string_view name) { return statistics().find(name); }

const std::vector<std::string>& scalarNames() { return scalarTable().names(); }
const std::vector<std::string>& matrixNames() { return matrixTable().names(); }
const std::vector<std::string>& shapeNames() { return shapes().names(); }
const std::vector<std::string>& statisticNames() { return statistics().names(); }

const std::vector<std::string>& constantNames() {
  static const std::vector<std::string> names = {"pi", "tau", "e", "i", "inf"};
  return names;
}

const std::vector<std::string>& specialFormNames() {
  static const std::vector<std::string> names = {"seq",       "iterate", "cobweb", "slopefield", "vectorfield",
                                                 "piecewise", "if",      "and",    "or"};
  return names;
}

const std::vector<std::string>& symbolicOperationNames() {
  static const std::vector<std::string> names = {"diff",   "integrate", "limit", "taylor", "factor",
                                                 "expand", "simplify",  "apart", "solve",  "eigenvals"};
  return names;
}

std::optional<int> logBase(std::string_view name) {
  constexpr std::string_view prefix = "log_";
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return std::nullopt;
  long long n = 0;
  for (char ch : name.substr(prefix.size())) {
    if (ch < '0' || ch > '9') return std::nullopt;
    n = n * 10 + (ch - '0');
    if (n > INT_MAX) return std::nullopt;
  }
  return static_cast<int>(n);
}

bool isBuiltinName(std::string_view name) {
  const auto& constants = constantNames();
  if (std::find(constants.begin(), constants.end(), name) != constants.end()) return true;
  return findScalar(name) != nullptr || findMatrix(name) != nullptr || logBase(name).has_value();
}

}  // namespace vellumo
