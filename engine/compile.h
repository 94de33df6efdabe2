#pragma once
// Compiles expression trees once into closures over plain doubles (or Complex)
// for plotting: names resolved, user functions inlined, angle unit fixed.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ast.h"
#include "engine/complex.h"
#include "engine/evaluator.h"
#include "engine/value.h"

namespace vellumo {

struct RealContext {
  std::vector<std::string> vars;  // the compiled function receives their values in this order
  AngleUnit angle = AngleUnit::Rad;
  std::function<std::optional<double>(const std::string&)> value;
  std::function<std::optional<UserFunction>(const std::string&)> func;
  std::function<std::optional<std::function<double(double)>>(const std::string&)> native;

  // Lookups both compilers of real formulas make. A value that fails to evaluate counts as
  // unknown here: the name is then compiled as whatever else it may be.
  std::optional<size_t> slot(const std::string& name) const;
  std::optional<double> valueOf(const std::string& name) const;
  std::optional<UserFunction> funcOf(const std::string& name) const { return func ? func(name) : std::nullopt; }
};

struct ComplexContext {
  std::string variable;
  AngleUnit angle = AngleUnit::Rad;
  std::function<std::optional<Complex>(const std::string&)> value;
  std::function<std::optional<UserFunction>(const std::string&)> func;
};

// A compiled real function: call with the variables' values in context order.
class CompiledReal {
 public:
  using Impl = std::function<double(const double*)>;
  CompiledReal() = default;
  explicit CompiledReal(Impl impl, size_t arity) : impl_(std::move(impl)), arity_(arity) {}
  double operator()(const double* args) const { return impl_(args); }
  double operator()(std::initializer_list<double> args) const { return impl_(args.begin()); }
  double operator()(double x) const { return impl_(&x); }
  double operator()(double x, double y) const {
    double a[2] = {x, y};
    return impl_(a);
  }
  size_t arity() const { return arity_; }
  explicit operator bool() const { return static_cast<bool>(impl_); }

 private:
  Impl impl_;
  size_t arity_ = 0;
};

// Throws MathError with the user's message when the formula can't be drawn.
CompiledReal compileReal(const NodePtr& node, const RealContext& context);
std::function<Complex(const Complex&)> compileComplex(const NodePtr& node, const ComplexContext& context);

double realPower(double a, double b);
double snapRational(double x);

struct EdgeReport {
  struct Dot {
    double t = 0;
    double v = 0;
    bool open = false;
  };
  std::vector<double> cuts;
  std::vector<Dot> dots;
};
EdgeReport findEdges(const std::function<double(double)>& f, const std::vector<std::function<double(double)>>& tests,
                     double a, double b);

// Replaces every identifier named in `params` by the matching argument tree.
NodePtr substituteParams(const NodePtr& body, const std::vector<std::string>& params, const std::vector<NodePtr>& args);

}  // namespace vellumo
