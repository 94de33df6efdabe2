// Definitions for the side panel, and the rewriting of lines when sliders and points move.
#include "engine/worksheet.h"
#include "engine/worksheet_walk.h"

#include "engine/format.h"

namespace vellumo {

using namespace worksheet_walk;

namespace {

// A literal, pi, a negation, sqrt, or a product or quotient of plain numbers.
bool plainNumber(const NodePtr& np) {
  // A missing node is never a plain number.
  if (!np) return false;
  // Too deep to be a plain number worth moving.
  if (tWalkDepth >= kMaxWalkDepth) return false;
  WalkGuard guard;
  // For a chain such as 2*pi/3, the top link and every link on its left spine must be * or /, and
  // every operand must itself be plain; one + anywhere rejects the whole chain.
  if (chainLink(np)) {
    if (np->op != "*" && np->op != "/") return false;
    for (const auto& link : leftSpine(np))
      if (link->op != "*" && link->op != "/") return false;
    return !anyInChain(np, [](const NodePtr& p) { return !plainNumber(p); });
  }
  const Node& n = *np;
  switch (n.type) {
    case NodeType::Num:
      return true;
    case NodeType::Ident:
      // Both the spelled name and the Greek letter count as pi.
      return n.name == "pi" || n.name == "\u03c0";
    case NodeType::Unary:
      // The operand alone decides, so -2 and -sqrt(3) are plain.
      return plainNumber(n.arg);
    case NodeType::Call:
      // Only sqrt with no primes and exactly one plain argument qualifies: sqrt(2) does, sqrt'(2)
      // and sqrt(a) do not.
      return n.name == "sqrt" && n.primes == 0 && n.args.size() == 1 && plainNumber(n.args[0]);
    case NodeType::Binary:
      return (n.op == "*" || n.op == "/") && plainNumber(n.left) && plainNumber(n.right);
    default:
      return false;
  }
}

bool startsWithLet(const std::string& text) {
  // Leading spaces and tabs are skipped, and "let" must then be followed by a space, a tab or the
  // end of the text, so "letter = 1" does not count.
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos || text.compare(i, 3, "let") != 0) return false;
  size_t j = i + 3;
  return j >= text.size() || text[j] == ' ' || text[j] == '\t';
}

// The trailing brace group of a line ("{x > 0}"), if the text ends with one.
std::optional<std::string> trailingBraces(const std::string& text) {
  size_t end = text.find_last_not_of(" \t");
  if (end == std::string::npos || text[end] != '}') return std::nullopt;
  int level = 0;
  // Scans backward from the final '}', counting closing braces, and stops at the '{' that balances
  // it: for "a = 1 {x > 0}" the result is "{x > 0}", while unbalanced text yields nothing.
  for (size_t i = end + 1; i-- > 0;) {
    if (text[i] == '}') ++level;
    else if (text[i] == '{' && --level == 0) return text.substr(i, end - i + 1);
  }
  return std::nullopt;
}

}  // namespace

std::vector<Definition> Worksheet::definitions() const {
  std::vector<Definition> out;
  // Definitions come out in owner order, one per owning line, with that line's id, name,
  // mutability, parameters and source.
  for (int at : ownerLines_) {
    const auto& [id, e] = entries_[static_cast<size_t>(at)];
    const Statement& st = *e.stmt;
    out.push_back({id, st.name, st.isMutable, st.params, e.source});
  }
  return out;
}

std::optional<std::string> Worksheet::pointParam(const Statement& d) const {
  // Matches a point such as P = (a, 2), whose first item names another mutable, parameterless
  // value a with a plain-number body; the result "a" is the name that dragging P changes.
  if (d.kind != StatementKind::Define || d.params || !d.body || d.body->type != NodeType::Tuple) return std::nullopt;
  const NodePtr& first = d.body->items[0];
  // A point whose first item is its own name is rejected.
  if (!first || first->type != NodeType::Ident || first->name == d.name) return std::nullopt;
  const Statement* st = ownerStatement(first->name);
  if (!st || st->params || !st->isMutable || !plainNumber(st->body)) return std::nullopt;
  return first->name;
}

bool Worksheet::isFreePoint(const Statement& d) const {
  // Both coordinates must be plain numbers, e.g. P = (1, sqrt(2)) is free, while P = (a, 2) is
  // not.
  return d.kind == StatementKind::Define && d.isMutable && !d.params && d.body && d.body->type == NodeType::Tuple &&
         plainNumber(d.body->items[0]) && plainNumber(d.body->items[1]);
}

std::string Worksheet::rewriteText(const std::string& oldText, const std::string& newText, bool keepBraces) const {
  // A leading "let " on the old line is kept on the new one.
  std::string out = (startsWithLet(oldText) ? "let " : "") + newText;
  if (keepBraces) {
    // Only a restriction is carried over, never the cases of a piecewise body.
    bool restricted = false;
    try {
      // The old text is parsed only to learn whether it carried a non-empty restriction; if it
      // fails to parse, restricted stays false and no braces are carried over.
      Statement st = parseStatement(oldText);
      restricted = st.restrict && !st.restrict->empty();
    } catch (const MathError&) {
    }
    // A piecewise body also ends in braces, so the trailing group is appended only when the parse
    // found a restriction.
    if (restricted)
      if (auto braces = trailingBraces(oldText)) out += " " + *braces;
  }
  return out;
}

std::vector<std::string> Worksheet::setValue(const std::string& name, double x) {
  const int at = ownerOf(name);
  if (at < 0) throw MathError(name + " is not defined");
  const Statement* st = ownerStatement(name);
  if (!st) throw MathError(name + " is not defined");
  if (st->params) throw MathError(name + " is a function, not a value");
  if (!st->isMutable) throw MathError(name + " is a const and can't be changed");
  std::string id = idAt(at);
  // The line becomes `name = x`, with x written by numberText(x, 15); keepBraces is false, so any
  // restriction on the old line is dropped.
  return set(id, rewriteText(*source(id), name + " = " + numberText(x, 15), false));
}

std::vector<std::string> Worksheet::movePoint(const std::string& name, double x, double y,
                                              const std::function<std::string(double)>& fmt) {
  // Without a caller-supplied formatter, coordinates are written by numberText(v, 15).
  auto format = fmt ? fmt : [](double v) { return numberText(v, 15); };
  // Every failure below throws this same message.
  MathError cannot(name + " is not a point that can be moved");
  const int at = ownerOf(name);
  if (at < 0) throw cannot;
  const Statement* st = ownerStatement(name);
  if (!st) throw cannot;
  std::string id = idAt(at);
  if (isFreePoint(*st))
    return set(id, rewriteText(*source(id), name + " = (" + format(x) + ", " + format(y) + ")", true));
  // Otherwise only x moves, through the value named by the first coordinate: for P = (a, a^2),
  // dragging to (2, 7) sets a = 2 and discards y.
  if (auto v = pointParam(*st)) {
    // The owner exists here, because pointParam already found its statement.
    std::string vid = idAt(ownerOf(*v));
    return set(vid, rewriteText(*source(vid), *v + " = " + format(x), true));
  }
  throw cannot;
}

}  // namespace vellumo
