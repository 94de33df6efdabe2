#pragma once
// The messages between the interface and the symbolic worker: request lines
// out, ready and answer messages back. Worker output comes from another
// process or thread, so everything read here is validated (JSON nesting is
// depth-limited); reading never throws.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.h"
#include "engine/worksheet.h"

namespace vellumo {

struct SymbolicRequest {
  std::int64_t id = 0;
  std::string op;
  std::vector<std::string> sources;
  bool complex = false;
};

// {"id":1,"op":"diff","sources":["..."],"complex":false}, without a line end.
std::string requestMessage(const SymbolicRequest& request);
// The cache key of a request: the JSON text of [op, sources, complex].
std::string requestKey(const std::string& op, const std::vector<std::string>& sources, bool complex);

SymbolicAnswer failedAnswer(std::string error);
// A SymbolicAnswer from its JSON object. Fields of the wrong type are dropped;
// a record without a boolean `ok` becomes a failed answer.
SymbolicAnswer readAnswerRecord(const Json& record);
// The same from JSON text; unreadable text is a failed answer.
SymbolicAnswer readAnswerText(std::string_view text);

struct WorkerMessage {
  enum class Kind { Ready, Answer };
  Kind kind = Kind::Answer;
  std::optional<std::int64_t> id;  // absent when the worker could not tell (its id was null)
  SymbolicAnswer answer;
};

// One message from the worker; nothing when it is not a message of the protocol.
std::optional<WorkerMessage> readWorkerMessage(std::string_view text);

}  // namespace vellumo
