// The language's name tables and the plain environments.
#include <map>
#include <optional>
#include <string>

#include "engine/evaluator.h"

namespace vellumo {

namespace {

const char* const kSymbolicOps[] = {"diff",   "integrate", "limit", "taylor", "factor",
                                    "expand", "simplify",  "apart", "solve",  "eigenvals"};
const char* const kSpecialForms[] = {"seq",       "iterate", "cobweb", "slopefield", "vectorfield",
                                     "piecewise", "if",      "and",    "or"};
const char* const kConstants[] = {"pi", "tau", "e", "i", "inf"};

// These predicates run for every name of every line on every recomputation:
// a length and first-letter check rejects almost all names before comparing.
template <size_t N>
bool among(const char* const (&names)[N], const std::string& s) {
  if (s.empty()) return false;
  for (const char* n : names) {
    // The checks run in this order: first letter, then length, then the remaining characters. For
    // "inf" against "i" the first letters match but the lengths 3 and 1 differ, so compare never
    // runs.
    if (n[0] == s[0] && s.size() == std::char_traits<char>::length(n) && s.compare(1, std::string::npos, n + 1) == 0)
      return true;
  }
  return false;
}

// An environment in which every lookup of a value or a function comes back empty.
class EmptyEnv : public Env {
 public:
  std::optional<Value> value(const std::string&) const override { return std::nullopt; }
  std::optional<UserFunction> func(const std::string&) const override { return std::nullopt; }
};

}  // namespace

// ---------------------------------------------------------------- environments

const Env& emptyEnv() {
  // One shared instance is built on the first call, and every caller gets a reference to it.
  static const EmptyEnv env;
  return env;
}

// Setting a name again replaces its value. Returning *this lets calls be chained, as define()
// below also allows.
MapEnv& MapEnv::set(const std::string& name, Value v) {
  values_[name] = std::move(v);
  return *this;
}

MapEnv& MapEnv::define(const std::string& name, std::vector<std::string> params, NodePtr body) {
  funcs_[name] = UserFunction{std::move(params), std::move(body)};
  return *this;
}

// The environment's own values are searched first, so a local name hides a parent's. Otherwise the
// search walks up the parent chain and ends empty where there is no parent. func() does the same
// over a separate map, so one name can hold both a value and a function.
std::optional<Value> MapEnv::value(const std::string& name) const {
  auto it = values_.find(name);
  if (it != values_.end()) return it->second;
  return parent_ ? parent_->value(name) : std::nullopt;
}

std::optional<UserFunction> MapEnv::func(const std::string& name) const {
  auto it = funcs_.find(name);
  if (it != funcs_.end()) return it->second;
  return parent_ ? parent_->func(name) : std::nullopt;
}

bool isSymbolicOperation(const std::string& name) { return among(kSymbolicOps, name); }
bool isSpecialForm(const std::string& name) { return among(kSpecialForms, name); }
bool isConstantName(const std::string& name) { return among(kConstants, name); }

}  // namespace vellumo
