#pragma once
// Shared by the commands that read worksheet lines: options, JSON of results
// and graphables.
#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/worksheet.h"

namespace vellumo::cli {

// Splits text into lines (LF or CRLF), dropping one trailing empty line.
std::vector<std::string> splitLines(const std::string& text);
Json resultJson(const std::string& id, const LineResult& r);
Json graphableJson(const Graphable& g);

}  // namespace vellumo::cli
