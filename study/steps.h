#pragma once
// Worked steps for derivatives and polynomial equations, produced locally from
// expression trees. Anything outside their scope raises StepsError so that the
// caller can fall back to the symbolic engine's answer.
#include <optional>
#include <string>
#include <vector>

#include "engine/ast.h"
#include "study/polynomial.h"
#include "study/rational.h"

namespace vellumo {

// ---------------------------------------------------------------- trees

// Light bottom-up simplification (numbers folded, 0 and 1 removed, signs
// pulled out). Very deep trees are left as they are below a fixed depth.
NodePtr simplifyTree(const NodePtr& tree);

// The tree as a polynomial in `variable`, or nothing when it is not one.
std::optional<Polynomial> toPolynomial(const NodePtr& tree, const std::string& variable);
// The same, raising StepsError with the reason instead of giving nothing.
Polynomial polynomialOf(const NodePtr& tree, const std::string& variable);

// Whether the tree mentions the name anywhere.
bool dependsOn(const NodePtr& tree, const std::string& variable);

// ---------------------------------------------------------------- derivatives

struct DerivativeStep {
  NodePtr expr;                     // what is differentiated
  std::string rule;                 // constant, variable, negation, sum, constantMultiple, product,
                                    // quotient, power, exponential, exponentialBase, generalPower, function
  NodePtr result;                   // its derivative, simplified
  std::vector<DerivativeStep> sub;  // steps of the inner derivatives used
  NodePtr factor;                   // constantMultiple: the constant factor; power: the exponent
  NodePtr inner;                    // chain rule: the inner expression
  std::string fn;                   // function: the outer function's name (aliases resolved)
};

DerivativeStep derivativeSteps(const NodePtr& expression, const std::string& variable);

struct FlatStep {
  const DerivativeStep* step;  // points into the tree given to flattenSteps
  int depth;
};

// Display order: each step, then its sub-steps one level deeper; steps that
// only say d/dx x = 1 are left out below the top.
std::vector<FlatStep> flattenSteps(const DerivativeStep& step);

// ---------------------------------------------------------------- equations

struct EquationStep {
  std::string rule;                // given, unsolved, collect, identity, contradiction, isolate,
                                   // divide, solutions, factorOut, zeroProduct, nthRoot,
                                   // rationalRoot, squareRoot, noReal, factor, formula,
                                   // discriminant, formulaValues, complexRoots
  std::vector<NodePtr> eqs;        // equations (rel "=") shown on this line
  NodePtr value;                   // a tree the rule's sentence mentions, if any
  std::optional<std::string> tex;  // LaTeX shown instead of equations
};

struct EquationSolution {
  std::vector<EquationStep> steps;
  // Nothing when unsolved or when every number solves it.
  std::optional<std::vector<NodePtr>> solutions;
  bool all = false;
};

EquationSolution equationSteps(const NodePtr& left, const NodePtr& right, const std::string& variable, bool complex);

}  // namespace vellumo
