// Arbitrary bytes as a project file and as share codes (plain, compressed and raw): read
// without crashing, and whatever is read is already valid, so reading it again keeps it.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/project.h"

namespace {

std::optional<std::string> inflateRaw(std::string_view data, size_t cap) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  std::string out;
  char buf[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    size_t got = sizeof buf - z.avail_out;
    if (out.size() + got > cap) {
      rc = Z_DATA_ERROR;
      break;
    }
    out.append(buf, got);
    if (rc == Z_OK && got == 0 && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}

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
  stable(project::decodeShare("j" + b64, inflateRaw));
  stable(project::decodeShare("z" + b64, inflateRaw));
  stable(project::decodeShare(bytes, inflateRaw));
  return 0;
}
