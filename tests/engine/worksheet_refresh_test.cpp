// A worksheet edited line by line must show exactly what a fresh worksheet of
// the same final lines shows: results carried over from the previous
// recomputation (texts of unchanged values) must never go stale.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/format.h"
#include "engine/worksheet.h"
#include "engine/worksheet_json.h"

namespace vellumo {
namespace {

std::string shown(const Worksheet& ws, const std::string& id) {
  const LineResult* r = ws.result(id);
  return r ? resultJson(id, *r).dump() : "missing";
}

// Chains of definitions with cycles, duplicates, undefined names, points,
// booleans and values that keep their text while their bits change.
std::string randomLine(std::mt19937& rng, int lines) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto name = [&] { return "v" + std::to_string(pick(lines)); };
  switch (pick(10)) {
    case 0:
      return name() + " = " + std::to_string(pick(5));
    case 1:
      return name() + " = " + name() + " + 1";
    case 2:
      return name() + " = " + name() + " * 0.1 + 0.2";
    case 3:
      return name() + " = (" + name() + ", -" + name() + ")";
    case 4:
      return name() + " = " + name() + " > 2";
    case 5:
      return name() + " = -0 * " + name();
    case 6:
      return "f(x) = x^2 + " + name();
    case 7:
      return "f(" + name() + ") / 3";
    case 8:
      return name() + " = 1e-300 * " + name() + " + " + std::to_string(pick(3));
    default:
      return name() + " + " + name();
  }
}

TEST(WorksheetRefresh, EditedSheetShowsWhatAFreshSheetShows) {
  std::mt19937 rng(20261213);
  for (int round = 0; round < 40; ++round) {
    const int lines = 12;
    Worksheet edited;
    std::vector<std::string> sources(lines);
    for (int i = 0; i < lines; ++i) {
      sources[i] = randomLine(rng, lines);
      edited.set(std::to_string(i), sources[i]);
    }
    for (int edit = 0; edit < 30; ++edit) {
      const int i = static_cast<int>(rng() % lines);
      sources[i] = randomLine(rng, lines);
      edited.set(std::to_string(i), sources[i]);
      Worksheet fresh;
      std::vector<std::pair<std::string, std::string>> all;
      for (int k = 0; k < lines; ++k) all.emplace_back(std::to_string(k), sources[k]);
      fresh.setMany(all);
      for (int k = 0; k < lines; ++k) {
        const std::string id = std::to_string(k);
        ASSERT_EQ(shown(edited, id), shown(fresh, id)) << "line " << k << ": " << sources[k];
      }
    }
  }
}

// A value whose bits change while its neighbours stay put: the new text shows
// and the line is reported as changed; an identical value keeps both.
TEST(WorksheetRefresh, ChangedValuesGetNewTextsAndUnchangedOnesKeepThem) {
  Worksheet ws;
  ws.set("a", "a = 1");
  ws.set("b", "b = a / 3");
  ws.set("c", "c = -0 * a");
  ws.set("p", "P = (a, -a)");
  EXPECT_EQ(ws.result("b")->text, "0.333333333333");
  auto changed = ws.set("a", "a = 2");
  EXPECT_EQ(changed, (std::vector<std::string>{"a", "b", "p"}));
  EXPECT_EQ(ws.result("b")->text, "0.666666666667");
  EXPECT_EQ(ws.result("p")->text, "(2, -2)");
  ws.set("a", "a = -2");  // c turns from -0 to 0
  EXPECT_EQ(ws.result("p")->text, "(-2, 2)");
  for (const char* id : {"a", "b", "c", "p"}) EXPECT_EQ(ws.result(id)->text, valueText(*ws.result(id)->value)) << id;
  EXPECT_TRUE(ws.refresh().empty());
}

}  // namespace
}  // namespace vellumo
