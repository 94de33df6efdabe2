#pragma once
// The board's requests of the construction, JSON in and JSON out, as the
// interface sends them: edits by the construction's own rules, typed side
// lengths and angles, and typed numbers. A request that cannot be read throws
// std::invalid_argument with a sentence for the user.
#include <string>

namespace vellumo {

// {op: "remove", objects, ids} → {objects} (with dependants; unused anchors pruned)
// {op: "freeBehind", objects, ids} → {ids}
// {op: "ancestors", objects, ids} → {objects}
// {op: "copy", objects, ids, dx, dy, seed} → {objects}: copies of ids with their ancestors
// {op: "name", objects, kind, source} → {name}: the name a new object of that kind takes
// {op: "prune", objects} → {objects}
// {op: "corners", objects, id} → {ids}: a polygon's corner points
std::string geometryOperationJson(const std::string& requestText);

// {objects, polygon, corner (bool), index, value (number or null to release),
// now (ms)} → {objects, changed, conflict}.
std::string geometryTypedValueJson(const std::string& requestText);

// A typed length or angle in the calculator's language: its real value, or
// null when it is a value but not a real finite number; a text that does not
// read or evaluate throws its MathError.
std::string geometryReadNumberJson(const std::string& text);

}  // namespace vellumo
