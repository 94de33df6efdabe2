#pragma once
// Laying out a printable worksheet on paper: the page and column sizes of each
// paper, and the walk that puts measured blocks into columns and pages.
#include <string>
#include <vector>

#include "engine/json.h"

namespace vellumo {

inline constexpr double kPxPerMm = 96.0 / 25.4;
inline constexpr double kPagePaddingMm = 15;
inline constexpr double kColumnGapMm = 8;
inline constexpr double kFooterRoomMm = 8;
inline constexpr double kProblemGapMm = 6;
inline constexpr double kAnswerGapMm = 3;

struct PaperMetrics {
  double widthMm = 0, heightMm = 0;
  double contentWidthMm = 0;
  double columnWidthMm = 0;
  double columnHeightMm = 0;
};

// A4, B4 or Letter (anything else is A4) with 1 or 2 columns.
PaperMetrics paperMetrics(const std::string& paper, int columns);

// One page: for each column, the indices of the blocks in it.
struct LaidPage {
  std::vector<std::vector<int>> columns;
};

// Blocks of the given heights in order, `columns` per page; the first page's
// columns are `firstHeight` tall and later ones `height`, blocks `gap` apart.
// A block goes where the column has room or into an empty column (a block
// taller than a column stands alone there and overflows it). Lengths in any
// one unit. There is always at least one page.
std::vector<LaidPage> paginate(const std::vector<double>& heights, int columns, double height, double firstHeight,
                               double gap);

struct SheetPage {
  std::string kind;    // problems or answers
  bool first = false;  // carries the header or the answers title
  std::vector<std::vector<int>> columns;
};

// The whole print layout from measured pixel heights: problem pages (the
// header on the first), then answer pages when the key is on and there are
// problems.
struct SheetLayoutInput {
  std::string paper = "A4";
  int columns = 2;
  bool answerKey = true;
  double headerPx = 0;
  double answerTitlePx = 0;
  std::vector<double> problemPx;
  std::vector<double> answerPx;
};
std::vector<SheetPage> layoutSheet(const SheetLayoutInput& input);

// {"paper": …, "columns": …, "answerKey": …, "header": px, "answerTitle": px,
//  "problems": [px…], "answers": [px…]} → {"metrics": {…mm}, "pages": [...]}.
// Missing or bad numbers count as 0.
Json sheetLayoutJson(const Json& input);

}  // namespace vellumo
