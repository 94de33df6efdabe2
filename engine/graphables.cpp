// What each worksheet line draws.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/builtins.h"
#include "engine/compile.h"
#include "engine/worksheet.h"

namespace vellumo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// The line's text without its trailing restriction. Only a line that has a
// restriction loses its last brace group: y = {x < 0: -1, 1} keeps its cases.
std::string lineLabel(const std::string& source, bool restricted) {
  std::string t = trimmed(source);
  if (restricted && !t.empty() && t.back() == '}') {
    int level = 0;
    for (size_t i = t.size(); i-- > 0;) {
      if (t[i] == '}') ++level;
      else if (t[i] == '{' && --level == 0) return trimmed(t.substr(0, i));
    }
  }
  return t;
}

NodePtr replaceTheta(const NodePtr& n) { return substituteParams(n, {"theta"}, {Node::ident("\u03b8")}); }

bool isIdentNamed(const NodePtr& n, const char* name) { return n && n->type == NodeType::Ident && n->name == name; }

std::string mirrored(const std::string& op) {
  if (op == "<") return ">";
  if (op == ">") return "<";
  if (op == "<=") return ">=";
  if (op == ">=") return "<=";
  return op;
}

// Collects the relations that are conditions of piecewise definitions.
void caseConditions(const NodePtr& node, std::vector<NodePtr>& out, int depth = 0) {
  if (!node || depth > 500) return;
  const Node& n = *node;
  if (n.type == NodeType::Call && (n.name == "piecewise" || n.name == "if")) {
    size_t pairs = n.args.size() / 2;
    for (size_t i = 0; i < pairs; ++i) {
      std::vector<NodePtr> stack{n.args[2 * i]};
      while (!stack.empty()) {
        NodePtr c = stack.back();
        stack.pop_back();
        if (!c) continue;
        if (c->type == NodeType::Rel) out.push_back(c);
        else if (c->type == NodeType::Call && (c->name == "and" || c->name == "or"))
          for (const auto& a : c->args) stack.push_back(a);
      }
    }
  }
  for (const auto& a : n.args) caseConditions(a, out, depth + 1);
  for (const auto& a : n.items) caseConditions(a, out, depth + 1);
  caseConditions(n.arg, out, depth + 1);
  caseConditions(n.left, out, depth + 1);
  caseConditions(n.right, out, depth + 1);
}

}  // namespace

struct GraphableBuilder {
  Worksheet& ws;
  double full() const { return ws.settings_.deg() ? 360 : 2 * std::numbers::pi; }

  RealContext context(std::vector<std::string> vars) {
    RealContext c;
    c.vars = std::move(vars);
    c.angle = ws.settings_.angle;
    auto varsCopy = c.vars;
    c.value = [this, varsCopy](const std::string& name) -> std::optional<double> {
      if (std::find(varsCopy.begin(), varsCopy.end(), name) != varsCopy.end()) return std::nullopt;
      try {
        auto v = ws.env().value(name);
        if (v && v->kind == ValueKind::Num && v->z.im == 0) return v->z.re;
      } catch (...) {
      }
      return std::nullopt;
    };
    c.func = [this](const std::string& name) -> std::optional<UserFunction> {
      try {
        return ws.env().func(name);
      } catch (...) {
        return std::nullopt;
      }
    };
    c.native = [this, varsCopy](const std::string& name) -> std::optional<std::function<double(double)>> {
      if (std::find(varsCopy.begin(), varsCopy.end(), name) != varsCopy.end()) return std::nullopt;
      try {
        auto v = ws.env().value(name);
        if (v && v->kind == ValueKind::Fit) {
          Fit fit = v->fit;
          return std::function<double(double)>([fit](double x) { return applyFit(fit, x); });
        }
      } catch (...) {
      }
      return std::nullopt;
    };
    return c;
  }

  ComplexContext complexContext(const std::string& variable) {
    ComplexContext c;
    c.variable = variable;
    c.angle = ws.settings_.angle;
    c.value = [this, variable](const std::string& name) -> std::optional<Complex> {
      if (name == variable) return std::nullopt;
      try {
        auto v = ws.env().value(name);
        if (v && v->kind == ValueKind::Num) return v->z;
      } catch (...) {
      }
      return std::nullopt;
    };
    c.func = [this](const std::string& name) -> std::optional<UserFunction> {
      try {
        return ws.env().func(name);
      } catch (...) {
        return std::nullopt;
      }
    };
    return c;
  }

  // Flat program of a formula, when it has one (the closure compiler also takes native functions).
  std::shared_ptr<const RealProgram> program(const NodePtr& node, const RealContext& c) {
    try {
      return compileProgram(node, c);
    } catch (const MathError&) {
      return nullptr;
    }
  }
  // Point values through closures: one at a time they beat the flat program's dispatch loop,
  // which pays off only a row at a time (rowFn2).
  std::function<double(double)> fn1(const NodePtr& node, const std::string& var) {
    CompiledReal f = compileReal(node, context({var}));
    return [f](double x) { return f(x); };
  }
  std::function<double(double, double)> fn2(const NodePtr& node, const std::string& a, const std::string& b) {
    CompiledReal f = compileReal(node, context({a, b}));
    return [f](double x, double y) { return f(x, y); };
  }

  // The same formula evaluated a row of x at a time; none when it has no flat program.
  RowFn2 rowFn2(const NodePtr& node, const std::string& a, const std::string& b) {
    auto p = program(node, context({a, b}));
    if (!p) return {};
    return [p](const double* xs, double y, double* out, size_t n) {
      double fixed[2] = {0, y};
      p->evalRow(0, xs, fixed, out, n);
    };
  }

  // The same formula at many points in one pass; none when it has no flat program.
  RowFn1 rowFn1(const NodePtr& node, const std::string& var) {
    auto p = program(node, context({var}));
    if (!p) return {};
    return [p](const double* xs, double* out, size_t n) { p->evalRow(0, xs, nullptr, out, n); };
  }

  // The interval form of the same formula; none when it has no interval form.
  IntervalFn1 ifn1(const NodePtr& node, const std::string& var) {
    try {
      auto p = compileProgram(node, context({var}));
      if (p->hasOpaque()) return {};
      return [p](Interval x) { return p->evalInterval(&x); };
    } catch (const MathError&) {
      return {};
    }
  }
  IntervalFn2 ifn2(const NodePtr& node, const std::string& a, const std::string& b) {
    try {
      auto p = compileProgram(node, context({a, b}));
      if (p->hasOpaque()) return {};
      return [p](Interval x, Interval y) {
        Interval box[2] = {x, y};
        return p->evalInterval(box);
      };
    } catch (const MathError&) {
      return {};
    }
  }

  struct Restriction {
    RestrictionMask mask;
    std::map<std::string, std::pair<double, double>> ranges;
    std::pair<double, double> range(const std::string& p, double fullRange) const {
      auto it = ranges.find(p);
      return it == ranges.end() ? std::make_pair(0.0, fullRange) : it->second;
    }
  };

  Restriction restriction(const Statement& s) {
    Restriction out;
    if (!s.restrict || s.restrict->empty()) return out;
    struct Cond {
      std::string op;
      CompiledReal d;
    };
    std::vector<Cond> conds;
    for (const auto& r : *s.restrict) {
      if (!r || r->type != NodeType::Rel) throw MathError("Inside { } write a condition, like {x > 0}");
      NodePtr left = replaceTheta(ws.expand(r->left, {}));
      NodePtr right = replaceTheta(ws.expand(r->right, {}));
      conds.push_back({r->op, compileReal(Node::binary("-", left, right), context({"x", "y", "t", "\u03b8"}))});
      // Ranges of parameters: p op constant, or constant op p.
      auto constant = [&](const NodePtr& side) -> std::optional<double> {
        try {
          CompiledReal c = compileReal(side, context({}));
          double v = c(nullptr);
          if (std::isfinite(v)) return v;
        } catch (const MathError&) {
        }
        return std::nullopt;
      };
      for (const char* p : {"t", "\u03b8"}) {
        auto bounds = out.ranges.count(p) ? out.ranges[p] : std::make_pair(0.0, full());
        bool touched = false;
        if (isIdentNamed(left, p)) {
          if (auto c = constant(right)) {
            if (r->op == "<" || r->op == "<=") bounds.second = *c;
            if (r->op == ">" || r->op == ">=") bounds.first = *c;
            touched = true;
          }
        } else if (isIdentNamed(right, p)) {
          if (auto c = constant(left)) {
            if (r->op == "<" || r->op == "<=") bounds.first = *c;
            if (r->op == ">" || r->op == ">=") bounds.second = *c;
            touched = true;
          }
        }
        if (touched) out.ranges[p] = bounds;
      }
    }
    out.mask = [conds](double x, double y, double t) {
      double args[4] = {x, y, t, t};
      for (const auto& c : conds) {
        double d = c.d(args);
        bool ok;
        if (c.op == "<") ok = d < 0;
        else if (c.op == "<=") ok = d <= 1e-12;
        else if (c.op == ">") ok = d > 0;
        else if (c.op == ">=") ok = d >= -1e-12;
        else if (c.op == "!=") ok = std::fabs(d) > 1e-9;
        else ok = std::fabs(d) <= 1e-9;
        if (!ok) return false;
      }
      return true;
    };
    return out;
  }

  std::function<Breakpoints(double, double)> edgesFor(const NodePtr& node, const std::string& variable,
                                                      const std::function<double(double)>& fn) {
    std::vector<NodePtr> conds;
    caseConditions(node, conds);
    std::vector<std::function<double(double)>> tests;
    for (const auto& c : conds) {
      try {
        tests.push_back(fn1(Node::binary("-", c->left, c->right), variable));
      } catch (const MathError&) {
      }
    }
    if (tests.empty()) return {};
    return [fn, tests](double a, double b) {
      EdgeReport r = findEdges(fn, tests, a, b);
      Breakpoints out;
      out.cuts = r.cuts;
      for (const auto& d : r.dots) out.dots.push_back({d.t, d.v, d.open});
      return out;
    };
  }

  std::optional<Graphable> graphableFor(const std::string& id, const Worksheet::Entry& e, const LineResult& result) {
    const Statement& s = *e.stmt;
    Graphable g;
    g.id = id;
    g.label = lineLabel(e.source, s.restrict && !s.restrict->empty());
    bool isDefine = s.kind == StatementKind::Define;
    NodePtr expr = s.kind == StatementKind::Expr ? s.expr : isDefine && !s.params ? s.body : nullptr;
    auto valueIs = [&](ValueKind k) {
      return result.status == LineStatus::Value && result.value && result.value->kind == k;
    };

    // 1. parametric point expressions
    if (result.status == LineStatus::Curve && s.kind == StatementKind::Expr && s.expr->type == NodeType::Tuple) {
      Restriction r = restriction(s);
      NodePtr node = ws.expand(s.expr, {});
      g.kind = GraphableKind::Parametric;
      g.fx = fn1(node->items[0], "t");
      g.fy = fn1(node->items[1], "t");
      g.fxRow = rowFn1(node->items[0], "t");
      g.fyRow = rowFn1(node->items[1], "t");
      std::tie(g.tmin, g.tmax) = r.range("t", full());
      g.mask = r.mask;
      return g;
    }
    // 2. polar curves
    if (result.status == LineStatus::Curve && result.curve == "polar" && s.kind == StatementKind::Relation) {
      Restriction r = restriction(s);
      NodePtr left = replaceTheta(ws.expand(s.left, {})), right = replaceTheta(ws.expand(s.right, {}));
      NodePtr side = isIdentNamed(left, "r") ? right : left;
      g.kind = GraphableKind::Polar;
      g.fr = fn1(side, "\u03b8");
      g.frRow = rowFn1(side, "\u03b8");
      std::tie(g.tmin, g.tmax) = r.range("\u03b8", full());
      g.unit = ws.settings_.deg() ? std::numbers::pi / 180 : 1;
      g.mask = r.mask;
      return g;
    }
    // 3, 4, 5. points, shapes, scatter, fits
    if (valueIs(ValueKind::Point)) {
      g.kind = GraphableKind::Point;
      g.x = result.value->x;
      g.y = result.value->y;
      g.label = isDefine ? s.name : "";
      if (isDefine && !s.params) g.drag = ws.isFreePoint(s) || ws.pointParam(s).has_value();
      return g;
    }
    if (valueIs(ValueKind::Shape)) {
      g.kind = GraphableKind::Shape;
      g.shape = result.value->shape;
      g.label = isDefine ? s.name : "";
      return g;
    }
    if (valueIs(ValueKind::Points)) {
      g.kind = GraphableKind::Scatter;
      g.pts = result.value->pts;
      g.label = isDefine ? s.name : "";
      return g;
    }
    if (valueIs(ValueKind::Fit)) {
      Fit fit = result.value->fit;
      g.kind = GraphableKind::Curve;
      g.dir = 'y';
      g.op = "=";
      g.fn = [fit](double x) { return applyFit(fit, x); };
      if (isDefine) g.label = "y = " + s.name + "(x)";
      return g;
    }
    // 6. cobweb
    if (result.status == LineStatus::Value && expr && expr->type == NodeType::Call && expr->name == "cobweb" &&
        expr->args.size() >= 3 && expr->args[0]->type == NodeType::Ident) {
      const std::string& f = expr->args[0]->name;
      g.kind = GraphableKind::Cobweb;
      g.fn = fn1(Node::call(f, {Node::ident("x")}), "x");
      Value x0 = evaluate(expr->args[1], ws.env(), ws.settings_);
      Value steps = evaluate(expr->args[2], ws.env(), ws.settings_);
      if (x0.kind != ValueKind::Num || steps.kind != ValueKind::Num) return std::nullopt;
      g.x0 = x0.z.re;
      g.steps = static_cast<int>(std::max(0.0, std::min(1e6, steps.z.re)));
      g.label = "y = " + f + "(x)";
      return g;
    }
    // 7. fields
    if (result.status == LineStatus::Curve && result.curve == "field" && s.kind == StatementKind::Expr) {
      const Node& call = *s.expr;
      bool slope = call.name == "slopefield";
      std::vector<NodePtr> args;
      for (const auto& a : call.args) args.push_back(ws.expand(a, {}));
      g.kind = GraphableKind::Field;
      size_t first;
      if (slope) {
        g.slope = fn2(args[0], "x", "y");
        first = 1;
      } else {
        g.vectorP = fn2(args[0], "x", "y");
        g.vectorQ = fn2(args[1], "x", "y");
        first = 2;
      }
      for (size_t i = first; i < args.size(); ++i) {
        Value v = evaluate(args[i], ws.env(), ws.settings_);
        if (v.kind != ValueKind::Point)
          throw MathError(call.name + ": after the formula, give points the solution curves pass through, like (0, 1)");
        g.seeds.push_back({v.x, v.y});
      }
      return g;
    }
    // 8, 9, 12. functions
    if (result.status == LineStatus::Function && isDefine && s.params) {
      NodePtr body = ws.expandedBody(id);
      const auto& params = *s.params;
      if (params.size() == 1 && params[0] == "z") {
        g.kind = GraphableKind::Complex;
        g.complexFn = compileComplex(body, complexContext("z"));
        g.label = s.name + "(z)";
        return g;
      }
      if (params.size() == 2) {
        g.kind = GraphableKind::Surface;
        NodePtr b = substituteParams(body, params, {Node::ident("x"), Node::ident("y")});
        g.fn2 = fn2(b, "x", "y");
        g.row2 = rowFn2(b, "x", "y");
        g.label = "z = " + s.name + "(x, y)";
        return g;
      }
      if (params.size() == 1) {
        Restriction r = restriction(s);
        NodePtr b = substituteParams(body, params, {Node::ident("x")});
        g.kind = GraphableKind::Curve;
        g.dir = 'y';
        g.op = "=";
        g.fn = fn1(b, "x");
        g.ifn = ifn1(b, "x");
        g.row = rowFn1(b, "x");
        g.label = "y = " + s.name + "(x)";
        g.mask = r.mask;
        g.edges = edgesFor(b, "x", g.fn);
        return g;
      }
      return std::nullopt;
    }
    // 10. surfaces written as z = …
    if (result.status == LineStatus::Curve && result.curve == "surface" && s.kind == StatementKind::Relation) {
      NodePtr left = ws.expand(s.left, {}), right = ws.expand(s.right, {});
      NodePtr side = isIdentNamed(left, "z") ? right : left;
      g.kind = GraphableKind::Surface;
      g.fn2 = fn2(side, "x", "y");
      g.row2 = rowFn2(side, "x", "y");
      return g;
    }
    // 11. angles
    if (result.status == LineStatus::Value && expr && expr->type == NodeType::Call && expr->name == "angle" &&
        expr->args.size() == 3) {
      Value a = evaluate(expr->args[0], ws.env(), ws.settings_);
      Value b = evaluate(expr->args[1], ws.env(), ws.settings_);
      Value c = evaluate(expr->args[2], ws.env(), ws.settings_);
      if (a.kind != ValueKind::Point || b.kind != ValueKind::Point || c.kind != ValueKind::Point) return std::nullopt;
      g.kind = GraphableKind::Angle;
      g.a = {a.x, a.y};
      g.b = {b.x, b.y};
      g.c = {c.x, c.y};
      double deg = result.value && result.value->kind == ValueKind::Num ? result.value->z.re : kNaN;
      if (!ws.settings_.deg()) deg = deg * 180 / std::numbers::pi;
      g.right = std::fabs(deg - 90) <= 1e-9;
      g.label = isDefine ? s.name : "";
      return g;
    }
    // 13-15. relations
    if (s.kind != StatementKind::Relation) return std::nullopt;
    NodePtr left = ws.expand(s.left, {}), right = ws.expand(s.right, {});
    auto ul = ws.unknownNames(left), ur = ws.unknownNames(right);
    std::set<std::string> unknown(ul.begin(), ul.end());
    unknown.insert(ur.begin(), ur.end());
    if (unknown.empty()) return std::nullopt;
    for (const auto& n : unknown)
      if (n != "x" && n != "y") return std::nullopt;
    if (s.op == "!=")
      throw MathError(
          "\u2260 is every point except the curve: graph the = line instead, or use {x \u2260 a} to leave out a point");
    Restriction r = restriction(s);
    for (const char* dir : {"y", "x"}) {
      const char* other = std::string(dir) == "y" ? "x" : "y";
      auto contains = [&](const std::vector<std::string>& names) {
        return std::find(names.begin(), names.end(), dir) != names.end();
      };
      NodePtr side;
      std::string op;
      if (isIdentNamed(left, dir) && !contains(ur)) {
        side = right;
        op = s.op;
      } else if (isIdentNamed(right, dir) && !contains(ul)) {
        side = left;
        op = mirrored(s.op);
      }
      if (!side) continue;
      g.kind = GraphableKind::Curve;
      g.dir = dir[0];
      g.op = op;
      g.fn = fn1(side, other);
      g.ifn = ifn1(side, other);
      g.row = rowFn1(side, other);
      g.mask = r.mask;
      g.edges = edgesFor(side, other, g.fn);
      return g;
    }
    g.kind = GraphableKind::Implicit;
    g.fn2 = fn2(Node::binary("-", left, right), "x", "y");
    g.row2 = rowFn2(Node::binary("-", left, right), "x", "y");
    g.ifn2 = ifn2(Node::binary("-", left, right), "x", "y");
    g.op = s.op;
    g.mask = r.mask;
    return g;
  }
};

const std::vector<Graphable>& Worksheet::graphables() {
  if (graphCache_) return *graphCache_;
  std::vector<Graphable> out;
  graphIssues_.clear();
  GraphableBuilder b{*this};
  for (const auto& [id, e] : entries_) {
    if (!e.stmt) continue;
    const LineResult* res = result(id);
    if (!res) continue;
    if (res->status == LineStatus::Error || res->status == LineStatus::Pending) continue;
    try {
      if (auto g = b.graphableFor(id, e, *res)) out.push_back(std::move(*g));
    } catch (const MathError& err) {
      graphIssues_[id] = err.message;
    } catch (const PendingError&) {
    }
  }
  graphCache_ = std::move(out);
  return *graphCache_;
}

std::optional<std::string> Worksheet::graphIssue(const std::string& id) {
  graphables();
  auto it = graphIssues_.find(id);
  if (it == graphIssues_.end()) return std::nullopt;
  return it->second;
}

}  // namespace vellumo
