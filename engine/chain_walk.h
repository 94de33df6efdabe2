#pragma once
// Long left-deep operator chains (a 13 000-term sum) walked in a loop instead of by recursion.
#include <utility>
#include <vector>

#include "engine/ast.h"

namespace vellumo {

// A chain's links, top first, for walks that only read them. Most chains are
// short and stay on the stack; a long one moves to the heap.
class ChainLinks {
 public:
  void push(const Node* link) {
    if (size_ < kShort) {
      short_[size_] = link;
    } else {
      if (size_ == kShort) long_.assign(short_, short_ + kShort);
      long_.push_back(link);
    }
    ++size_;
  }
  size_t size() const { return size_; }
  const Node* operator[](size_t k) const { return size_ <= kShort ? short_[k] : long_[k]; }
  const Node* back() const { return (*this)[size_ - 1]; }

 private:
  static constexpr size_t kShort = 16;
  const Node* short_[kShort];
  std::vector<const Node*> long_;
  size_t size_ = 0;
};

// The left spine of a chain, top first: each node whose left operand `isLink` accepts.
template <class Link>
std::vector<NodePtr> leftSpine(const NodePtr& top, Link&& isLink) {
  std::vector<NodePtr> chain{top};
  while (isLink(chain.back()->left)) chain.push_back(chain.back()->left);
  return chain;
}

// Rebuilds a chain bottom-up with f applied to its innermost left operand and
// then to every right operand, in reading order; unchanged links are reused.
template <class Link, class F>
NodePtr mapLeftChain(const NodePtr& top, Link&& isLink, F&& f) {
  std::vector<NodePtr> chain = leftSpine(top, isLink);
  NodePtr acc = f(chain.back()->left);
  for (size_t k = chain.size(); k-- > 0;) {
    const Node& c = *chain[k];
    NodePtr right = f(c.right);
    if (acc == c.left && right == c.right) {
      acc = chain[k];
      continue;
    }
    Node copy = c;
    copy.left = std::move(acc);
    copy.right = std::move(right);
    acc = std::make_shared<const Node>(std::move(copy));
  }
  return acc;
}

}  // namespace vellumo
