#pragma once
// Worksheet results and graphables as JSON, for the command line and the interface.
#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/worksheet.h"

namespace vellumo {

// Splits text into lines (LF or CRLF), dropping one trailing empty line.
std::vector<std::string> splitLines(const std::string& text);
Json resultJson(const std::string& id, const LineResult& r);
Json graphableJson(const Graphable& g);

}  // namespace vellumo
