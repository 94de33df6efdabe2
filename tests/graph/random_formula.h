/*
 * Generates random formula strings in x, and optionally y, for property tests. It works by
 * recursive descent over a fixed menu of arithmetic, powers, built-ins, mod, min/max, piecewise
 * braces and negation. One mt19937_64, seeded in the constructor, drives every choice, so the same
 * seed and the same sequence of calls give the same formulas. next() starts expr at a depth, and
 * each level recurses with depth minus one until leaf() supplies a variable or a constant.
 */
#pragma once
// Random formulas in x (and y) over the operations and built-ins that plot,
// for property tests and fuzzing of the interval evaluator.
#include <cstdint>
#include <random>
#include <string>

namespace vellumo::testing {

class RandomFormula {
 public:
  explicit RandomFormula(std::uint64_t seed, bool twoVars = false) : rng_(seed), twoVars_(twoVars) {}

  std::string next(int depth = 4) { return expr(depth); }

  double pick(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  // n must be positive: zero would divide by zero in the modulo.
  int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }

 private:
  std::string leaf() {
    static const char* consts[] = {"1", "2", "0.5", "3", "pi", "0", "10", "0.001", "-1"};
    // r < 5 out of 10 makes half of all leaves variables. With twoVars, half of those are y, so a
    // quarter of all leaves.
    int r = below(10);
    if (r < 5) return twoVars_ && below(2) ? "y" : "x";
    return consts[below(9)];
  }
  std::string expr(int depth) {
    // Depth bounds the nesting, so next(4) nests at most four operator levels; case 0 below may
    // also stop early.
    if (depth <= 0) return leaf();
    static const char* unary[] = {"sin",    "cos",   "tan",  "sec",   "csc",  "cot", "arcsin",    "arccos",
                                  "arctan", "sinh",  "cosh", "tanh",  "exp",  "ln",  "sqrt",      "cbrt",
                                  "abs",    "floor", "ceil", "round", "sign", "log", "factorial", "normalpdf"};
    static const char* powers[] = {"2", "3", "-1", "-2", "0.5", "(1/3)", "(2/3)", "(-1/3)", "1.5", "x", "0"};
    // Twelve outcomes: 6 and 7 both pick a built-in, making that form twice as likely, and 11
    // falls to the default negation.
    switch (below(12)) {
      case 0:
        return leaf();
      case 1:
        return "(" + expr(depth - 1) + " + " + expr(depth - 1) + ")";
      case 2:
        return "(" + expr(depth - 1) + " - " + expr(depth - 1) + ")";
      case 3:
        return "(" + expr(depth - 1) + " * " + expr(depth - 1) + ")";
      case 4:
        return "(" + expr(depth - 1) + ") / (" + expr(depth - 1) + ")";
      case 5:
        return "(" + expr(depth - 1) + ")^" + powers[below(11)];
      case 6:
      case 7:
        return std::string(unary[below(24)]) + "(" + expr(depth - 1) + ")";
      case 8:
        return "mod(" + expr(depth - 1) + ", " + expr(depth - 1) + ")";
      case 9:
        return std::string(below(2) ? "min(" : "max(") + expr(depth - 1) + ", " + expr(depth - 1) + ")";
      case 10: {
        static const char* rels[] = {"<", ">", "<=", ">=", "="};
        // The piecewise form uses four sub-expressions, as in "{a < b: c, d}".
        return "{" + expr(depth - 1) + " " + rels[below(5)] + " " + expr(depth - 1) + ": " + expr(depth - 1) + ", " +
               expr(depth - 1) + "}";
      }
      default:
        return "-(" + expr(depth - 1) + ")";
    }
  }

  std::mt19937_64 rng_;
  bool twoVars_;
};

}  // namespace vellumo::testing
