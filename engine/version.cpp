/*
 * Returns the header's version constant through a plain function.
 */
#include "engine/version.h"

namespace vellumo {
const char* productVersion() { return kVersion; }
}  // namespace vellumo
