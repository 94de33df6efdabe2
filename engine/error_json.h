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

// The user's message for the exception being handled (call it inside a catch
// block): a math error's own message; for running out of memory a sentence,
// since what() would read "std::bad_alloc"; else what().
inline std::string caughtMessage() {
  try {
    throw;
  } catch (const MathError& e) {
    return e.message;
  } catch (const std::bad_alloc&) {
    return "Not enough memory to read that.";
  } catch (const std::exception& e) {
    return e.what();
  }
}

// f() or {"error": caughtMessage()} for any exception f throws.
template <typename F>
std::string guardJson(F&& f) {
  try {
    return f();
  } catch (const std::exception&) {
    return errorJson(caughtMessage());
  }
}

}  // namespace vellumo
