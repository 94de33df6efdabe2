// Arbitrary answer texts against generated problems: checkAnswer must judge, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "study/bank.h"
#include "study/practice.h"

// The first byte picks a problem template, the second byte is passed to makeProblem, and the
// remaining bytes are the answer. The id list is built once per process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 2048) return 0;
  using namespace vellumo;
  static const std::vector<std::string> ids = [] {
    std::vector<std::string> all;
    for (const auto& t : basicTemplates()) all.push_back(t.id);
    for (const auto& t : examTemplates()) all.push_back(t.id);
    return all;
  }();
  const std::string& id = ids[data[0] % ids.size()];
  PracticeProblem problem = makeProblem(id, data[1]);
  std::string answer(reinterpret_cast<const char*>(data + 2), size - 2);
  checkAnswer(problem, answer);
  return 0;
}
