#include "engine/function_names.h"

#include <set>

#include "engine/builtins.h"

namespace vellumo {

std::vector<std::string> builtinFunctionNames() {
  std::set<std::string> seen;
  std::vector<std::string> out;
  for (const auto* table : {&scalarNames(), &matrixNames(), &shapeNames(), &statisticNames()})
    for (const std::string& name : *table)
      if (seen.insert(name).second) out.push_back(name);
  return out;
}

}  // namespace vellumo
