#pragma once
// Helpers shared by the worksheet's tree walks: one depth bound for all of
// them, and the loops that take long left-leaning chains apart.
#include <string>
#include <utility>
#include <vector>

#include "engine/ast.h"
#include "engine/chain_walk.h"
#include "engine/parser.h"

namespace vellumo::worksheet_walk {

// Bounds the worksheet's own tree walks, shared by all of them on this thread
// because they call each other (expand inlines, inlining expands bodies).
// Long left-leaning chains (1+1+…+1) are walked in loops, so only real nesting
// counts; the limit keeps the WebAssembly stack well below its size.
constexpr int kMaxWalkDepth = 500;
inline thread_local int tWalkDepth = 0;

inline const char* const kTooDeep = "This expression is nested too deeply";

class WalkGuard {
 public:
  WalkGuard() {
    if (++tWalkDepth > kMaxWalkDepth) {
      --tWalkDepth;
      throw MathError(kTooDeep);
    }
  }
  ~WalkGuard() { --tWalkDepth; }
  WalkGuard(const WalkGuard&) = delete;
  WalkGuard& operator=(const WalkGuard&) = delete;
};

// A binary operator whose left side is walked in a loop: every one but the
// power, which some walks rewrite.
inline bool chainLink(const NodePtr& n) {
  return n && n->type == NodeType::Binary && !(n->op.size() == 1 && n->op[0] == '^');
}

// The left spine of a chain, top first.
inline std::vector<NodePtr> leftSpine(const NodePtr& top) { return leftSpine(top, chainLink); }

template <class F>
inline NodePtr mapChain(const NodePtr& top, F&& f) {
  return mapLeftChain(top, chainLink, std::forward<F>(f));
}

// True when pred holds for a node of the chain's operands (read-only walks),
// in reading order. Short chains, nearly all of them, stay on the stack.
template <class F>
inline bool anyInChain(const NodePtr& top, F&& pred) {
  ChainLinks chain;
  for (const Node* link = top.get();; link = link->left.get()) {
    chain.push(link);
    if (!chainLink(link->left)) break;
  }
  if (pred(chain.back()->left)) return true;
  for (size_t k = chain.size(); k-- > 0;)
    if (pred(chain[k]->right)) return true;
  return false;
}

inline bool isIdent(const NodePtr& n, const std::string& name) {
  return n && n->type == NodeType::Ident && n->name == name;
}

inline NodePtr parseAnswer(const std::string& text) {
  try {
    return parseExpression(text);
  } catch (const MathError&) {
    throw MathError("Couldn't read the symbolic result: " + text);
  }
}

}  // namespace vellumo::worksheet_walk
