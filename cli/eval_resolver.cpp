#include "cli/eval_resolver.h"

#include <ostream>

#include "cli/symbolic_runner.h"
#include "symbolic/cache.h"

namespace vellumo::cli {
namespace {

// The adapter in a python3 child process behind the symbolic cache. The runner
// is declared first so the cache, which it answers, goes first.
class ProcessResolver : public EvalResolver {
 public:
  explicit ProcessResolver(SymbolicRunnerOptions options) : runner_(std::move(options)), cache_(runner_) {}
  Resolver* resolver() override { return &cache_; }
  void settle(Worksheet& ws) override { resolvePending(ws, runner_); }

 private:
  ProcessSymbolicRunner runner_;
  SymbolicCache cache_;
};

}  // namespace

std::unique_ptr<EvalResolver> makeEvalResolver(std::ostream&) {
  return std::make_unique<ProcessResolver>(SymbolicRunnerOptions{});
}

}  // namespace vellumo::cli
