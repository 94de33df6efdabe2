#pragma once
// Node trees back into calculator text with the fewest parentheses.
#include <string>

#include "engine/ast.h"

namespace vellumo {

std::string printNode(const NodePtr& node);

}  // namespace vellumo
