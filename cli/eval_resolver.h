#pragma once
// The symbolic side of the command line: a resolver for worksheets and a way to
// wait until every symbolic answer a worksheet asked for has arrived.
#include <iosfwd>
#include <memory>

#include "engine/worksheet.h"

namespace vellumo::cli {

class EvalResolver {
 public:
  virtual ~EvalResolver() = default;
  virtual Resolver* resolver() = 0;
  // Answers the outstanding requests and refreshes the worksheet until nothing is pending.
  virtual void settle(Worksheet& ws) = 0;
};

// The symbolic engine for the command line; messages about it go to `err`.
std::unique_ptr<EvalResolver> makeEvalResolver(std::ostream& err);

}  // namespace vellumo::cli
