#include "cli/eval_resolver.h"

namespace vellumo::cli {
namespace {

// Until the symbolic engine is wired in, every request waits: lines that need
// algebra show as pending rather than as errors.
class PendingResolver : public EvalResolver, public Resolver {
 public:
  Resolver* resolver() override { return this; }
  void settle(Worksheet&) override {}
  std::optional<SymbolicAnswer> resolve(const std::string&, const std::vector<NodePtr>&, const Settings&) override {
    return std::nullopt;
  }
};

}  // namespace

std::unique_ptr<EvalResolver> makeEvalResolver(std::ostream&) { return std::make_unique<PendingResolver>(); }

}  // namespace vellumo::cli
