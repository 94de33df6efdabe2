/*
 * Queues each request under a fresh id and parks its completion by that id. The host drains the
 * queue with take or takeJson and later calls complete, which removes the matching completion and
 * runs it.
 */
#include "symbolic/queued_runner.h"

#include <utility>

namespace vellumo {

void QueuedSymbolicRunner::run(const std::string& op, const std::vector<std::string>& sources, bool complex,
                               Completion done) {
  SymbolicRequest request{nextId_++, op, sources, complex};
  completions_.emplace(request.id, std::move(done));
  queue_.push_back(std::move(request));
}

std::vector<SymbolicRequest> QueuedSymbolicRunner::take() {
  std::vector<SymbolicRequest> out;
  out.swap(queue_);
  return out;
}

std::string QueuedSymbolicRunner::takeJson() {
  std::string out = "[";
  bool first = true;
  for (const auto& r : take()) {
    if (!first) out += ',';
    first = false;
    out += requestMessage(r);
  }
  return out + "]";
}

bool QueuedSymbolicRunner::complete(std::int64_t id, std::string_view answerJson) {
  return complete(id, readAnswerText(answerJson));
}

bool QueuedSymbolicRunner::complete(std::int64_t id, const SymbolicAnswer& answer) {
  auto it = completions_.find(id);
  if (it == completions_.end()) return false;
  // The completion is moved out and erased before it runs, so it may start new requests, and a
  // second complete for this id returns false.
  Completion done = std::move(it->second);
  completions_.erase(it);
  done(answer);
  return true;
}

}  // namespace vellumo
