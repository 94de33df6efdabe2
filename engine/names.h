#pragma once
// Names interned to small integers: a lookup per name indexes an array instead
// of hashing and comparing the text again.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/ast.h"

namespace vellumo {

// The same text always gets the same id, for the life of the process.
int internName(std::string_view name);
// The id of a name already interned, else -1 (asking adds nothing).
int findName(std::string_view name);
// How many names have ids (every id is below this).
std::size_t internedNames();
// The id of an Ident or Call node's name, found once and kept in the node.
inline int nameIdOf(const Node& n) {
  if (n.nameId < 0) n.nameId = internName(n.name);
  return n.nameId;
}

}  // namespace vellumo
