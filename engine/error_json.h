#pragma once
// The one error contract of the JSON surfaces the interface calls: a query
// answers with its result, or with {"error": message} when it fails, so a
// fault reaches the interface as an error instead of an empty answer.
#include <exception>
#include <new>
#include <string>

#include "engine/json.h"
#include "engine/value.h"

namespace vellumo {

inline std::string errorJson(const std::string& message) { return Json::object().set("error", message).dump(); }

// f() or {"error": …} for a math error (its message for the user), running out of
// memory, or any other exception.
template <typename F>
std::string guardJson(F&& f) {
  try {
    return f();
  } catch (const MathError& e) {
    return errorJson(e.message);
  } catch (const std::bad_alloc&) {
    // what() would read "std::bad_alloc"; the user gets a sentence instead.
    return errorJson("Not enough memory to read that.");
  } catch (const std::exception& e) {
    return errorJson(e.what());
  }
}

}  // namespace vellumo
