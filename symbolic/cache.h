#pragma once
// The one way to the symbolic engine: requests are translated, keyed and
// computed at most once per session; callers get an answer now or nothing
// (pending) and hear about every answer through listeners.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ast.h"
#include "engine/value.h"
#include "engine/worksheet.h"

namespace vellumo {

// Engine state shown in the pending notes of lines.
enum class EngineState { Idle, Loading, Ready };
const char* engineStateName(EngineState state);  // "idle", "loading", "ready"

// What runs the requests: a child process on the desktop, a worker in the
// browser, a fake in tests. It numbers requests, enforces the time-out and
// restarts its engine; the cache only sees answers.
class SymbolicRunner {
 public:
  using Completion = std::function<void(const SymbolicAnswer&)>;
  virtual ~SymbolicRunner() = default;
  // Starts one request. `done` is called exactly once with the answer (a
  // time-out or restart is a failed answer), and never from inside run().
  virtual void run(const std::string& op, const std::vector<std::string>& sources, bool complex, Completion done) = 0;
};

class SymbolicCache : public Resolver {
 public:
  using Listener = std::function<void()>;

  // The runner must outlive the cache's requests; answers that arrive after
  // the cache is gone are dropped.
  explicit SymbolicCache(SymbolicRunner& runner);
  ~SymbolicCache() override;
  SymbolicCache(const SymbolicCache&) = delete;
  SymbolicCache& operator=(const SymbolicCache&) = delete;

  // The answer if known; nothing while it is being computed (the first call
  // for a request starts the computation). A refused translation is a failed
  // answer at once, not cached and never sent.
  std::optional<SymbolicAnswer> resolve(const std::string& op, const std::vector<NodePtr>& args,
                                        const Settings& settings) override;

  // Calls `listener` without arguments after each answer arrives, in
  // subscription order. The returned function unsubscribes (safe to call
  // more than once, or after the cache is gone).
  std::function<void()> onAnswer(Listener listener);

  // Requests sent and not answered yet.
  std::size_t pendingCount() const;

 private:
  struct State {
    SymbolicRunner* runner = nullptr;
    // key to answer; a key with no answer holds the pending marker
    std::map<std::string, std::optional<SymbolicAnswer>> cache;
    std::map<std::uint64_t, Listener> listeners;  // keyed in subscription order
    std::uint64_t nextListener = 1;
    std::size_t pending = 0;
  };
  static void deliver(const std::shared_ptr<State>& state, const std::string& key, const SymbolicAnswer& answer);

  std::shared_ptr<State> state_;
};

}  // namespace vellumo
