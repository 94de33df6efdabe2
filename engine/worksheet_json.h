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

// Whether a change of this line's text or result may change what the graph draws: it
// defines a name (other lines may draw with it) or it may draw itself. A line the
// worksheet does not know counts as touching the graph.
bool mayTouchGraph(const Worksheet& ws, const std::string& id);
// Of the ids in idsJson (a JSON array; anything else reads as none), those that may touch the
// graph, as a JSON array.
std::string touchingGraphJson(const Worksheet& ws, const std::string& idsJson);

}  // namespace vellumo
