// Arbitrary bytes as a project file and as share codes (plain, compressed and raw): read
// without crashing, and whatever is read is already valid, so reading it again keeps it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/zlib_raw.h"
#include "engine/project.h"

namespace {

using vellumo::cli::rawInflate;

void stable(const std::optional<vellumo::Json>& payload) {
  if (!payload) return;
  auto again = vellumo::project::checkPayload(*payload);
  if (!again || again->dump() != payload->dump()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  using namespace vellumo;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (auto project = project::projectFromFile(bytes, "fallback")) {
    // A project read once reads the same again: its lines are already checked.
    Json file = *project;
    file.set("format", "vellumo-project");
    auto again = project::projectFromFile(file.dump(), "other");
    if (!again || again->dump() != project->dump()) std::abort();
  }
  std::string b64 = project::base64UrlEncode(bytes);
  stable(project::decodeShare("j" + b64, rawInflate));
  stable(project::decodeShare("z" + b64, rawInflate));
  stable(project::decodeShare(bytes, rawInflate));
  return 0;
}
