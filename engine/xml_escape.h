#pragma once
// One XML text escaper for every figure writer (graph SVG, geometry SVG).
#include <string>
#include <string_view>

namespace vellumo {

// Escapes & < > " (and ' when `apostrophe`), and drops the control characters XML 1.0
// forbids, so any label text makes a well-formed file.
std::string escapeXmlText(std::string_view text, bool apostrophe);

}  // namespace vellumo
