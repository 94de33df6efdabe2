// A worksheet edited line by line must show exactly what a fresh worksheet of
// the same final lines shows: results carried over from the previous
// recomputation (texts of unchanged values) must never go stale.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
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

// Results travel with their lines when lines are moved and removed: random
// reorders and removals, each compared with a fresh sheet of the lines left,
// in their new order.
TEST(WorksheetRefresh, MovedAndRemovedLinesShowWhatAFreshSheetShows) {
  std::mt19937 rng(7);
  for (int round = 0; round < 30; ++round) {
    const int lines = 10;
    Worksheet edited;
    std::vector<std::pair<std::string, std::string>> order;  // the edited sheet's lines, in its order
    for (int i = 0; i < lines; ++i) {
      order.emplace_back(std::to_string(i), randomLine(rng, lines));
      edited.set(order.back().first, order.back().second);
    }
    for (int edit = 0; edit < 12 && !order.empty(); ++edit) {
      const size_t at = rng() % order.size();
      if (rng() % 3 == 0) {
        const std::string id = order[at].first;
        auto changed = edited.remove(id);
        ASSERT_FALSE(changed.empty());
        EXPECT_EQ(changed.back(), id);
        order.erase(order.begin() + static_cast<std::ptrdiff_t>(at));
        EXPECT_EQ(edited.result(id), nullptr);
      } else {
        // Move one line to the front, naming an unknown id on the way.
        std::rotate(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(at),
                    order.begin() + static_cast<std::ptrdiff_t>(at) + 1);
        edited.setOrder({order[0].first, "nowhere"});
      }
      Worksheet fresh;
      fresh.setMany(order);
      ASSERT_EQ(edited.ids(), fresh.ids());
      for (const auto& [id, source] : order) ASSERT_EQ(shown(edited, id), shown(fresh, id)) << source;
    }
  }
}

// Names are read where the sheet keeps their values: arithmetic on them, in
// any position of a chain, leaves the kept values as they were.
TEST(WorksheetRefresh, ArithmeticLeavesTheValuesOfNamesAlone) {
  const std::vector<std::pair<const char*, const char*>> lines = {
      {"b", "b = a + a + a"},
      {"c", "c = a*2 - a"},
      {"d", "d = 1 + a + p"},
      {"a", "a = [1, 2]"},
      {"p", "p = 5"},
      {"q", "q = p + p*p"},
      {"e", "a"},
      {"f", "p"},
  };
  const std::vector<std::pair<const char*, const char*>> shownAs = {
      {"b", "[3, 6]"}, {"c", "[1, 2]"}, {"d", "[7, 8]"}, {"q", "30"}, {"e", "[1, 2]"}, {"f", "5"},
  };
  Worksheet ws;
  for (const auto& [id, source] : lines) ws.set(id, source);
  for (const auto& [id, text] : shownAs) EXPECT_EQ(ws.result(id)->text, text) << id;
  EXPECT_TRUE(ws.refresh().empty());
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
