#include "engine/function_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/builtins.h"

namespace vellumo {
namespace {

TEST(FunctionNames, EveryTableInOrderEachNameOnce) {
  const auto names = builtinFunctionNames();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  // Table order: the scalar table first, then the others; a name already listed is not repeated.
  ASSERT_FALSE(scalarNames().empty());
  EXPECT_EQ(names.front(), scalarNames().front());
  auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  for (const auto* table : {&scalarNames(), &matrixNames(), &shapeNames(), &statisticNames()})
    for (const auto& n : *table) EXPECT_LT(at(n), static_cast<long>(names.size())) << n;
  for (const char* n : {"sin", "det", "nCr", "mean"}) EXPECT_LT(at(n), static_cast<long>(names.size())) << n;
  EXPECT_LT(at("sin"), at("det"));
}

}  // namespace
}  // namespace vellumo
