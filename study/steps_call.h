#pragma once
// Worked steps asked for by the interface: the symbolic call a worksheet line
// makes, and the steps of such a call given back as text.
#include <string>

#include "engine/json.h"

namespace vellumo {

class Worksheet;

// {"op", "args": [text …], "at"?} of line `id`; null when it makes no symbolic call.
Json lineStepsCallJson(Worksheet& ws, const std::string& id);

// The steps display of a call given as {"op", "args", "at"?}. Integration
// steps are asked of the symbolic resolver `ws` is attached to, in its
// settings (loading until the answer arrives). An argument that does not read
// gives the no-steps display; text that is not such a call throws
// std::invalid_argument.
Json stepsOfCallJson(Worksheet& ws, const std::string& callJson);

}  // namespace vellumo
