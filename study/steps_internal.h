#pragma once
// Pieces shared by the step generators' source files.
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/ast.h"

namespace vellumo {

inline constexpr const char* kTooDeep = "expression nested too deeply for exact steps";
inline constexpr const char* kTooHighDegree = "polynomial degree too high for exact steps";

// The value of a number or a negation of one.
bool numericValue(const NodePtr& t, double& out);
// Simplifier rules for a node whose parts are already simplified.
NodePtr simplifyNegation(const NodePtr& x);
NodePtr simplifyBinary(const std::string& op, const NodePtr& l, const NodePtr& r);

// simplifyTree with a memory of the nodes it has seen, for callers that
// simplify many trees sharing parts (each derivative step reuses the
// simplified results of its sub-steps).
class TreeSimplifier {
 public:
  NodePtr run(const NodePtr& t);

 private:
  // Deeper trees are left unsimplified rather than risking the stack.
  static constexpr int kMaxSimplifyDepth = 1000;
  NodePtr at(const NodePtr& t, int depth);
  // Keyed by node address; the pair keeps both nodes alive so that an address
  // is never reused while it is a key.
  std::unordered_map<const Node*, std::pair<NodePtr, NodePtr>> memo_;
};

}  // namespace vellumo
