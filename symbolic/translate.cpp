/*
 * Turns a parsed expression tree into source text for the symbolic engine, or throws MathError
 * when it can't. A Translator walks the tree: numbers become exact Integer or Rational forms,
 * names become constants or Sym(...), and calls go through a rule table or are refused, with
 * degree wrapping for trig in degree mode. Sums and products are flattened so their length adds no
 * nesting, and a depth counter bounds everything else.
 */
#include "symbolic/translate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/builtins.h"
#include "engine/evaluator.h"
#include "engine/json.h"

namespace vellumo {

namespace {

// Same bound as the printer: trees this deep are refused rather than allowed
// to exhaust the stack (the WebAssembly stack is small).
constexpr int kMaxDepth = 2000;

// Up to this size every whole double is exact, so symbolicNumber sends such values as Integer.
constexpr double kMaxSafeInteger = 9007199254740991.0;  // 2^53 - 1

// A sum or product is written flat, `(a + b - c)`, so its length costs no
// nesting. The adapter's parser still nests a flat chain internally, so very
// long chains are cut into groups of this many terms, each one level deeper.
constexpr size_t kChainGroup = 256;

// One demands exactly one argument; Any passes every argument through unchecked.
enum class Arity { One, Any };

// Maps one language function name to its engine call and says whether degree mode converts its
// argument or its result.
struct CallRule {
  const char* target;  // source name of the call
  Arity arity;
  bool degreeArg;     // wraps its argument for degrees
  bool degreeResult;  // wraps its result for degrees
};

// Several spellings share a target, so arcsin and asin both give asin. In degree mode sin(30)
// becomes sin(((Integer(30))*pi/180)) and asin(x) becomes ((asin(Sym("x")))*180/pi).
const std::map<std::string, CallRule>& callRules() {
  static const std::map<std::string, CallRule> rules = {
      {"sin", {"sin", Arity::One, true, false}},
      {"cos", {"cos", Arity::One, true, false}},
      {"tan", {"tan", Arity::One, true, false}},
      {"sec", {"sec", Arity::One, true, false}},
      {"csc", {"csc", Arity::One, true, false}},
      {"cot", {"cot", Arity::One, true, false}},
      {"arcsin", {"asin", Arity::One, false, true}},
      {"asin", {"asin", Arity::One, false, true}},
      {"arccos", {"acos", Arity::One, false, true}},
      {"acos", {"acos", Arity::One, false, true}},
      {"arctan", {"atan", Arity::One, false, true}},
      {"atan", {"atan", Arity::One, false, true}},
      {"arg", {"arg", Arity::One, false, true}},
      {"arcsec", {"asec", Arity::One, false, true}},
      {"asec", {"asec", Arity::One, false, true}},
      {"arccsc", {"acsc", Arity::One, false, true}},
      {"acsc", {"acsc", Arity::One, false, true}},
      {"arccot", {"acot", Arity::One, false, true}},
      {"acot", {"acot", Arity::One, false, true}},
      {"asinh", {"asinh", Arity::One, false, false}},
      {"arcsinh", {"asinh", Arity::One, false, false}},
      {"acosh", {"acosh", Arity::One, false, false}},
      {"arccosh", {"acosh", Arity::One, false, false}},
      {"atanh", {"atanh", Arity::One, false, false}},
      {"arctanh", {"atanh", Arity::One, false, false}},
      {"sinh", {"sinh", Arity::One, false, false}},
      {"cosh", {"cosh", Arity::One, false, false}},
      {"tanh", {"tanh", Arity::One, false, false}},
      {"exp", {"exp", Arity::One, false, false}},
      {"sqrt", {"sqrt", Arity::One, false, false}},
      {"floor", {"floor", Arity::One, false, false}},
      {"sign", {"sign", Arity::One, false, false}},
      {"re", {"re", Arity::One, false, false}},
      {"im", {"im", Arity::One, false, false}},
      {"factorial", {"factorial", Arity::One, false, false}},
      {"ln", {"log", Arity::One, false, false}},
      {"cbrt", {"_cbrt", Arity::One, false, false}},
      {"root", {"_root", Arity::Any, false, false}},
      {"abs", {"Abs", Arity::One, false, false}},
      {"ceil", {"ceiling", Arity::One, false, false}},
      {"round", {"_round", Arity::One, false, false}},
      {"conj", {"conjugate", Arity::One, false, false}},
      {"min", {"Min", Arity::Any, false, false}},
      {"max", {"Max", Arity::Any, false, false}},
      {"gcd", {"gcd", Arity::Any, false, false}},
      {"lcm", {"lcm", Arity::Any, false, false}},
      {"mod", {"Mod", Arity::Any, false, false}},
      {"nCr", {"binomial", Arity::Any, false, false}},
      {"ncr", {"binomial", Arity::Any, false, false}},
      {"nPr", {"ff", Arity::Any, false, false}},
      {"npr", {"ff", Arity::Any, false, false}},
      {"det", {"_det", Arity::Any, false, false}},
      {"inv", {"_inv", Arity::Any, false, false}},
      {"transpose", {"_transpose", Arity::Any, false, false}},
      {"trace", {"_trace", Arity::Any, false, false}},
      {"rank", {"_rank", Arity::Any, false, false}},
      {"rref", {"_rref", Arity::Any, false, false}},
      {"dot", {"_dot", Arity::Any, false, false}},
      {"cross", {"_cross", Arity::Any, false, false}},
      {"norm", {"_norm", Arity::Any, false, false}},
      {"identity", {"eye", Arity::One, false, false}},
      {"and", {"And", Arity::Any, false, false}},
      {"or", {"Or", Arity::Any, false, false}},
  };
  return rules;
}

// Built-ins whose meaning is numeric, geometric or graphical only.
const std::set<std::string>& refusedNames() {
  // Each of these names throws with the translator's context when called, except sum, which call()
  // first tries to read as a range sum.
  static const std::set<std::string> names = {
      // number theory and bases
      "isprime", "primefactors", "divisors", "bin", "oct", "hex", "dec", "base",
      // geometry
      "segment", "line", "ray", "circle", "polygon", "midpoint", "foot", "perpendicular", "parallel", "perpbisector",
      "bisector", "tangent", "intersect", "angle", "distance", "length", "area", "perimeter", "center", "radius",
      "rotate", "reflect",
      // statistics and regressions
      "mean", "median", "sum", "count", "var", "stdev", "pvar", "pstdev", "quantile", "corr", "points", "linreg",
      "quadreg", "polyreg", "expreg", "logreg", "powreg",
      // distributions
      "normalpdf", "normalcdf", "invnorm", "binompdf", "binomcdf", "poissonpdf", "poissoncdf", "tpdf", "tcdf",
      "chisqpdf", "chisqcdf",
      // graph
      "seq", "iterate", "cobweb", "slopefield", "vectorfield"};
  return names;
}

// Joins with a comma and a space; no parts give an empty string.
std::string joinArgs(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k) out += ", ";
    out += parts[k];
  }
  return out;
}

// True only for log_ followed by one or more digits: log_2 and log_10 pass, log_ and log_x do not.
bool isLogBase(const std::string& name) {
  if (name.size() <= 4 || name.compare(0, 4, "log_") != 0) return false;
  for (size_t k = 4; k < name.size(); ++k)
    if (name[k] < '0' || name[k] > '9') return false;
  return true;
}

class Translator {
 public:
  Translator(const Settings& settings, std::string context)
      : deg_(settings.deg()), context_(context.empty() ? "this" : std::move(context)) {}

  // A null child counts as incomplete input. Depth is decremented only on success; an exception
  // ends the whole translation.
  std::string run(const NodePtr& node) {
    if (!node) throw MathError("This expression is incomplete");
    if (++depth_ > kMaxDepth) throw MathError("This expression is nested too deeply");
    std::string text = node_(*node);
    --depth_;
    return text;
  }

 private:
  // Degree mode converts a trig argument to radians before the call and an inverse-trig result
  // back to degrees after it.
  std::string degArg(const std::string& x) const { return deg_ ? "((" + x + ")*pi/180)" : x; }
  std::string degResult(const std::string& r) const { return deg_ ? "((" + r + ")*180/pi)" : r; }

  std::vector<std::string> all(const std::vector<NodePtr>& nodes) {
    std::vector<std::string> out;
    out.reserve(nodes.size());
    for (const auto& n : nodes) out.push_back(run(n));
    return out;
  }

  // A Tuple is always refused; a type matching no case reaches the incomplete-expression error
  // after the switch.
  std::string node_(const Node& n) {
    switch (n.type) {
      case NodeType::Num:
        // a whole number typed with more digits than a double holds
        if (!n.text.empty()) return "Integer(" + n.text + ")";
        // Otherwise the double goes through symbolicNumber, so 0.5 becomes Rational('0.5').
        return symbolicNumber(n.value);
      case NodeType::Ident:
        return ident(n.name);
      case NodeType::Unary:
        return "(-" + run(n.arg) + ")";
      case NodeType::Abs:
        return "Abs(" + run(n.arg) + ")";
      case NodeType::Factorial:
        return "factorial(" + run(n.arg) + ")";
      case NodeType::Binary:
        return binary(n);
      case NodeType::Tuple:
        throw MathError("Points can't be used inside " + context_);
      case NodeType::Rel:
        return relation(n);
      case NodeType::List:
        return list(n);
      case NodeType::Call:
        return call(n);
    }
    throw MathError("This expression is incomplete");
  }

  // Any other identifier becomes Sym with its name JSON-quoted, so quotes or backslashes in it
  // stay inside the string.
  static std::string ident(const std::string& name) {
    if (name == "pi") return "pi";
    if (name == "e") return "E";
    if (name == "i") return "I";
    if (name == "tau") return "(2*pi)";
    if (name == "inf") return "oo";
    return "Sym(" + jsonQuote(name) + ")";
  }

  std::string binary(const Node& n) {
    // A power whose exponent is the bare name T is a transpose, not exponentiation.
    if (n.op == "^" && n.right && n.right->type == NodeType::Ident && n.right->name == "T")
      return "_transpose(" + run(n.left) + ")";
    if (n.op == "^") {
      // x(x + 1)^2 is x·(x + 1)², as the evaluator reads it
      if (n.left && isProductCall(*n.left)) {
        // isProductCall guarantees exactly one argument. The power binds to the bracket only: x(x
        // + 1)^2 gives (Sym("x") * ((Sym("x") + Integer(1)) ** Integer(2))).
        std::string factor = ident(n.left->name);
        std::string base = run(n.left->args[0]);
        return "(" + factor + " * (" + base + " ** " + run(n.right) + "))";
      }
      std::string a = run(n.left);
      return "(" + a + " ** " + run(n.right) + ")";
    }
    // Additive and multiplicative chains flatten separately; a * inside a + chain ends the spine
    // and is translated as its own operand.
    if (n.op == "+" || n.op == "-") return chain(n, "+", "-");
    if (n.op == "*" || n.op == "/") return chain(n, "*", "/");
    throw MathError("This expression is incomplete");
  }

  struct Link {
    std::string op;  // how the term joins the ones before it
    std::string text;
  };

  // The whole left spine of + and - (or * and /) below n as one flat chain,
  // walked without recursion.
  std::string chain(const Node& n, const std::string& plus, const std::string& minus) {
    // Follows left children that use the same operator pair, top down. For a - b + c, parsed as (a
    // - b) + c, the links are {+ a}, {- b}, {+ c} and the text is (a - b + c).
    std::vector<const Node*> spine;
    const Node* at = &n;
    while (at->type == NodeType::Binary && (at->op == plus || at->op == minus) && at->left) {
      spine.push_back(at);
      at = at->left.get();
    }
    std::vector<Link> links;
    links.reserve(spine.size() + 1);
    // The first link always carries plus, so the first group of a long chain never swaps.
    links.push_back({plus, run(spine.back()->left)});
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) links.push_back({(*it)->op, run((*it)->right)});
    return grouped(std::move(links), plus, minus);
  }

  static std::string flat(const std::vector<Link>& links) {
    // Needs at least one link; the first link's operator is not written.
    std::string out = "(" + links[0].text;
    for (size_t k = 1; k < links.size(); ++k) out += " " + links[k].op + " " + links[k].text;
    return out + ")";
  }

  // a - (b + c) = a - b - c: a group joined by the inverse operator holds
  // its terms with the operators swapped.
  static std::string grouped(std::vector<Link> links, const std::string& plus, const std::string& minus) {
    // Repeats until at most kChainGroup links remain: 600 links become groups of 256, 256 and 88,
    // then one flat chain of three groups.
    while (links.size() > kChainGroup) {
      std::vector<Link> groups;
      for (size_t start = 0; start < links.size(); start += kChainGroup) {
        size_t end = std::min(links.size(), start + kChainGroup);
        const std::string lead = links[start].op;
        // A group led by minus flips its inner operators: links -b, +c, -d become - (b - c + d),
        // which equals -b + c - d; / with * works the same way.
        bool swap = lead == minus;
        std::vector<Link> part;
        part.push_back({plus, std::move(links[start].text)});
        for (size_t k = start + 1; k < end; ++k)
          part.push_back({swap ? (links[k].op == plus ? minus : plus) : links[k].op, std::move(links[k].text)});
        // A one-term group is used bare, without extra brackets.
        groups.push_back({lead, part.size() == 1 ? part[0].text : flat(part)});
      }
      links = std::move(groups);
    }
    return flat(links);
  }

  // Maps each relation to its engine name with the left operand first; any other operator is
  // refused.
  std::string relation(const Node& n) {
    static const std::map<std::string, const char*> names = {{"=", "Eq"},  {"<", "Lt"},  {">", "Gt"},
                                                             {"<=", "Le"}, {">=", "Ge"}, {"!=", "Ne"}};
    auto it = names.find(n.op);
    if (it == names.end()) throw MathError("This expression is incomplete");
    std::string a = run(n.left);
    std::string b = run(n.right);
    return std::string(it->second) + "(" + a + ", " + b + ")";
  }

  std::string list(const Node& n) {
    // Rows need a nonempty list whose every item is itself a list; otherwise, an empty list
    // included, all items go into one bracket.
    bool rows = !n.items.empty();
    for (const auto& item : n.items)
      if (!item || item->type != NodeType::List) rows = false;
    if (!rows) return "Matrix([" + joinArgs(all(n.items)) + "])";
    std::vector<std::string> texts;
    for (const auto& row : n.items) {
      // Rows skip run(), so their level is counted here to keep nested lists under kMaxDepth.
      if (++depth_ > kMaxDepth) throw MathError("This expression is nested too deeply");
      texts.push_back("[" + joinArgs(all(row->items)) + "]");
      --depth_;
    }
    return "Matrix([" + joinArgs(texts) + "])";
  }

  // A name that is no function of the language, written before brackets,
  // multiplies them (x(x + 1) is x·(x + 1)), as in the evaluator. User
  // definitions are inlined before translation, so any name left over is
  // a variable.
  static bool isKnownFunction(const std::string& name) {
    return isLogBase(name) || name == "log" || callRules().count(name) || refusedNames().count(name) ||
           findScalar(name) || findMatrix(name) || findShape(name) || findStatistic(name) || isSpecialForm(name) ||
           isSymbolicOperation(name);
  }
  static bool isProductCall(const Node& n) {
    // A call counts as a product only with no primes, exactly one argument and a name no table or
    // finder knows, so g(a, b) stays a call.
    return n.type == NodeType::Call && n.primes == 0 && n.args.size() == 1 && !isKnownFunction(n.name);
  }

  static void needOne(const std::string& name, const std::vector<std::string>& args) {
    if (args.size() != 1) throw MathError(name + " takes 1 argument, got " + std::to_string(args.size()));
  }

  std::string call(const Node& n) {
    const std::string& name = n.name;
    if (name == "sum" && n.primes == 0) {
      // sum(f, k, a, b) and the keypad's sum(seq(f, k, a, b)) add up f over k; a list sum stays refused.
      const std::vector<NodePtr>* range = &n.args;
      // sum(seq(f, k, a, b)) is unwrapped to the four arguments of seq.
      if (range->size() == 1 && (*range)[0] && (*range)[0]->type == NodeType::Call && (*range)[0]->name == "seq")
        range = &(*range)[0]->args;
      // Needs four arguments with an identifier second; anything else falls through and, since sum
      // is a refused name, throws.
      if (range->size() == 4 && (*range)[1] && (*range)[1]->type == NodeType::Ident)
        return "_sum(" + joinArgs(all(*range)) + ")";
    }
    // Arguments are translated before the name is examined, so an error inside an argument is
    // reported ahead of one about the call.
    std::vector<std::string> args = all(n.args);
    if (isProductCall(n)) return "(" + ident(name) + " * " + args[0] + ")";
    if (isLogBase(name)) {
      needOne(name, args);
      // Python reads "010" as an error, so the base loses its leading zeros.
      std::string digits = name.substr(4);
      size_t nz = digits.find_first_not_of('0');
      // A base of only zeros keeps one: log_000 gives base 0, log_007 gives base 7.
      digits = nz == std::string::npos ? "0" : digits.substr(nz);
      return "log(" + args[0] + ", " + digits + ")";
    }
    if (name == "piecewise" || name == "if") {
      std::vector<std::string> pairs;
      size_t k = 0;
      // Arguments come as condition and value pairs and are written value first: if(c, 1, 2)
      // becomes Piecewise((Integer(1), c), (Integer(2), True)), the odd last argument becoming the
      // fallback.
      for (; k + 1 < args.size(); k += 2) pairs.push_back("(" + args[k + 1] + ", " + args[k] + ")");
      if (k < args.size()) pairs.push_back("(" + args[k] + ", True)");
      return "Piecewise(" + joinArgs(pairs) + ")";
    }
    if (name == "log") {
      // Two arguments pass through in the same order; one means base 10.
      if (args.size() == 2) return "log(" + args[0] + ", " + args[1] + ")";
      needOne(name, args);
      return "log(" + args[0] + ", 10)";
    }
    auto rule = callRules().find(name);
    if (rule != callRules().end()) {
      const CallRule& r = rule->second;
      if (r.arity == Arity::One) needOne(name, args);
      // Each rule with degreeArg is Arity::One, so needOne has already confirmed that args[0]
      // exists.
      std::string inner = r.degreeArg ? degArg(args[0]) : joinArgs(args);
      std::string text = std::string(r.target) + "(" + inner + ")";
      return r.degreeResult ? degResult(text) : text;
    }
    if (refusedNames().count(name)) throw MathError(name + " can't be used inside " + context_);
    // Any other name goes out as Fn with its quoted name, applied to the translated arguments.
    return "Fn(" + jsonQuote(name) + ")(" + joinArgs(args) + ")";
  }

  bool deg_;
  std::string context_;
  // Current nesting of run() calls plus list rows, compared against kMaxDepth.
  int depth_ = 0;
};

}  // namespace

// Finds the shortest decimal that reads back as exactly this double: it tries 1 to 17 significant
// digits in scientific form and stops at the first that round-trips. For 1.5, one digit gives
// 2e+00 and two give 1.5e+00.
std::string sourceDecimal(double value) {
  if (value == 0) return "0";  // also -0, which reads as plain zero
  char buf[40];
  for (int p = 1; p <= 17; ++p) {
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, value);
    if (std::strtod(buf, nullptr) == value) break;
  }
  // buf is "[-]d[.ddd]e[+-]xx": split into sign, digits and exponent.
  std::string text(buf);
  std::string sign;
  if (text[0] == '-') {
    sign = "-";
    text.erase(0, 1);
  }
  size_t e = text.find('e');
  std::string digits;
  for (size_t k = 0; k < e; ++k)
    if (text[k] != '.') digits += text[k];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exp10 = std::atoi(text.c_str() + e + 1);
  int k = static_cast<int>(digits.size());
  int n = exp10 + 1;  // position of the decimal point after the first n digits
  std::string out;
  // Whole numbers are padded with zeros up to 21 digits (1.23e+05 gives 123000); otherwise the
  // point falls inside the digits (1.5), or leading zeros are added for n from -5 to 0 (1e-01, n =
  // 0, gives 0.1), or scientific form is used (1e21 gives 1e+21, 1e-7 gives 1e-7).
  if (k <= n && n <= 21) {
    out = digits + std::string(static_cast<size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out = digits.substr(0, static_cast<size_t>(n)) + "." + digits.substr(static_cast<size_t>(n));
  } else if (-6 < n && n <= 0) {
    out = "0." + std::string(static_cast<size_t>(-n), '0') + digits;
  } else {
    out = digits.substr(0, 1);
    if (k > 1) out += "." + digits.substr(1);
    out += (n - 1 >= 0 ? "e+" : "e-") + std::to_string(std::abs(n - 1));
  }
  return sign + out;
}

// NaN and infinities become nan and oo. Whole values within 2^53 - 1 become Integer, printed with
// %.0f, where -0 is replaced by 0. Anything else is sent as Rational of the decimal text, not of
// the binary value.
std::string symbolicNumber(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "oo" : "(-oo)";
  if (std::fabs(value) <= kMaxSafeInteger && value == std::trunc(value)) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", value == 0 ? 0.0 : value);
    return std::string("Integer(") + buf + ")";
  }
  return "Rational('" + sourceDecimal(value) + "')";
}

// Each call builds a fresh Translator, so depth starts at zero for every argument; an empty
// context reads as this in error messages.
std::string translateToSymbolic(const NodePtr& node, const Settings& settings, const std::string& context) {
  return Translator(settings, context).run(node);
}

}  // namespace vellumo
