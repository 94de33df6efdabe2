#pragma once
// A runner for hosts that compute elsewhere and answer later, such as the
// browser build, where the worker lives on the JavaScript side: requests wait
// in a queue until the host takes them, and the host hands each answer back
// by id as JSON text.
//
//   QueuedSymbolicRunner runner;
//   SymbolicCache cache(runner);
//   ... worksheet work that calls cache.resolve ...
//   for (auto& r : runner.take()) send r to the engine;
//   ... later, for each answer: runner.complete(id, answerJson);
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "symbolic/cache.h"
#include "symbolic/wire.h"

namespace vellumo {

class QueuedSymbolicRunner : public SymbolicRunner {
 public:
  void run(const std::string& op, const std::vector<std::string>& sources, bool complex, Completion done) override;

  // The requests started since the last call, oldest first; ids count from 1.
  std::vector<SymbolicRequest> take();
  // The same as one JSON array of request messages.
  std::string takeJson();

  // Completes request `id` with the SymbolicAnswer in `answerJson` (an
  // unreadable one becomes a failed answer). False for an unknown or already
  // completed id.
  bool complete(std::int64_t id, std::string_view answerJson);
  bool complete(std::int64_t id, const SymbolicAnswer& answer);

  // Requests not completed yet (taken or not).
  std::size_t waiting() const { return completions_.size(); }

 private:
  std::int64_t nextId_ = 1;
  std::vector<SymbolicRequest> queue_;
  std::map<std::int64_t, Completion> completions_;
};

}  // namespace vellumo
