#pragma once
// Shared by the built-in table tests.
#include <functional>
#include <string>

#include "engine/value.h"

namespace vellumo::testing_util {

inline const Settings kRad{};
inline const Settings kDeg{AngleUnit::Deg, false};

// The message of the MathError that f throws, or "(no error)".
inline std::string messageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const MathError& e) {
    return e.message;
  }
  return "(no error)";
}

}  // namespace vellumo::testing_util
