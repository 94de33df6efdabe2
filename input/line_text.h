#pragma once
// A recognised or translated line as the worksheet will read it.
#include <string>

namespace vellumo {

struct LineText {
  std::string text;
  bool ok = false;
};

// Parses `text` as a worksheet line: an expression comes back in canonical
// form, a relation as its two printed sides around the operator, any other
// statement as written. A parse error keeps the text, not ok; so does an
// empty text.
LineText canonicalLine(const std::string& text);

}  // namespace vellumo
