// The print layout of the worksheet.
#include "study/pagination.h"

#include <algorithm>
#include <cmath>

namespace vellumo {

// Sizes are in millimetres. Content width removes the padding on both sides, and two columns split
// what is left less one gap. For A4 with two columns, content width is 210 − 30 = 180, column
// width is (180 − 8) / 2 = 86, and column height is 297 − 30 − 8 = 259.
PaperMetrics paperMetrics(const std::string& paper, int columns) {
  PaperMetrics m;
  if (paper == "B4") {
    m.widthMm = 257, m.heightMm = 364;
  } else if (paper == "Letter") {
    m.widthMm = 215.9, m.heightMm = 279.4;
  } else {
    m.widthMm = 210, m.heightMm = 297;
  }
  m.contentWidthMm = m.widthMm - 2 * kPagePaddingMm;
  // Any column count other than 1 gets the two-column width.
  m.columnWidthMm = columns == 1 ? m.contentWidthMm : (m.contentWidthMm - kColumnGapMm) / 2;
  m.columnHeightMm = m.heightMm - 2 * kPagePaddingMm - kFooterRoomMm;
  return m;
}

// Greedy fill: `used` is the height already taken in the current column, and the gap counts only
// between blocks, never above the first block of a column. With one column, room 250, gap 10 and
// heights {100, 100, 100}, the column reaches 100, then 210, then 320 > 250, so the third block
// starts page two. Every column of the first page uses firstHeight.
std::vector<LaidPage> paginate(const std::vector<double>& heights, int columns, double height, double firstHeight,
                               double gap) {
  columns = std::max(1, columns);
  std::vector<LaidPage> pages;
  LaidPage page;
  page.columns.assign(columns, {});
  size_t column = 0;
  double used = 0;
  bool firstPage = true;
  for (size_t k = 0; k < heights.size(); ++k) {
    // NaN, infinite and negative heights take no room but still get a slot.
    double h = std::isfinite(heights[k]) ? std::max(0.0, heights[k]) : 0;
    double room = firstPage ? firstHeight : height;
    bool empty = page.columns[column].empty();
    // An empty column always takes the block, so a block taller than the room cannot loop forever.
    if (!empty && used + gap + h > room) {
      if (++column == static_cast<size_t>(columns)) {
        pages.push_back(std::move(page));
        page = LaidPage{};
        page.columns.assign(columns, {});
        column = 0;
        firstPage = false;
      }
      used = 0;
      empty = true;
    }
    used += (empty ? 0 : gap) + h;
    page.columns[column].push_back(static_cast<int>(k));
  }
  bool any = std::any_of(page.columns.begin(), page.columns.end(), [](const auto& c) { return !c.empty(); });
  // The last page is kept when it holds blocks, or when no page exists yet, so empty input still
  // gives one empty page.
  if (any || pages.empty()) pages.push_back(std::move(page));
  return pages;
}

// Column height is converted to pixels (96 px per inch over 25.4 mm per inch). Each section's
// first page loses the header or answer-title height, and only the first page from each paginate
// call is flagged first.
std::vector<SheetPage> layoutSheet(const SheetLayoutInput& in) {
  int columns = in.columns == 1 ? 1 : 2;
  PaperMetrics m = paperMetrics(in.paper, columns);
  double column = m.columnHeightMm * kPxPerMm;
  std::vector<SheetPage> out;
  auto add = [&](const char* kind, const std::vector<double>& heights, double top, double gapMm) {
    bool first = true;
    for (auto& p : paginate(heights, columns, column, column - top, gapMm * kPxPerMm)) {
      out.push_back(SheetPage{kind, first, std::move(p.columns)});
      first = false;
    }
  };
  add("problems", in.problemPx, in.headerPx, kProblemGapMm);
  // Answer pages follow the problem pages and appear only when the key is on and there is at least
  // one problem.
  if (in.answerKey && !in.problemPx.empty()) add("answers", in.answerPx, in.answerTitlePx, kAnswerGapMm);
  return out;
}

namespace {

// A missing value, or one that is zero or negative, becomes 0.
double px(const Json& j, const std::string& key) {
  auto v = j.numberAt(key);
  return v && *v > 0 ? *v : 0;
}

// Bad entries become 0 rather than being dropped, so positions still match block indices; a
// missing key or a non-array gives an empty list.
std::vector<double> pxList(const Json& j, const std::string& key) {
  std::vector<double> out;
  const Json* a = j.get(key);
  if (!a || !a->isArray()) return out;
  for (const auto& v : a->items()) out.push_back(v.isNumber() && std::isfinite(v.asNumber()) ? v.asNumber() : 0);
  return out;
}

}  // namespace

// Input that is not an object keeps the defaults (A4, two columns, key on, no blocks), which
// yields one empty problems page.
Json sheetLayoutJson(const Json& j) {
  SheetLayoutInput in;
  if (j.isObject()) {
    in.paper = j.stringAt("paper").value_or("A4");
    // Only an exact 1 selects one column; every other number gives two.
    in.columns = j.numberAt("columns").value_or(2) == 1 ? 1 : 2;
    in.answerKey = j.boolAt("answerKey").value_or(true);
    in.headerPx = px(j, "header");
    in.answerTitlePx = px(j, "answerTitle");
    in.problemPx = pxList(j, "problems");
    in.answerPx = pxList(j, "answers");
  }
  PaperMetrics m = paperMetrics(in.paper, in.columns);
  Json metrics = Json::object();
  metrics.set("width", m.widthMm);
  metrics.set("height", m.heightMm);
  metrics.set("contentWidth", m.contentWidthMm);
  metrics.set("columnWidth", m.columnWidthMm);
  metrics.set("columnHeight", m.columnHeightMm);
  Json pages = Json::array();
  for (const auto& p : layoutSheet(in)) {
    Json cols = Json::array();
    for (const auto& c : p.columns) {
      Json col = Json::array();
      for (int k : c) col.push(k);
      cols.push(col);
    }
    Json page = Json::object();
    page.set("kind", p.kind);
    page.set("first", p.first);
    page.set("columns", cols);
    pages.push(page);
  }
  Json out = Json::object();
  out.set("metrics", metrics);
  out.set("pages", pages);
  return out;
}

}  // namespace vellumo
