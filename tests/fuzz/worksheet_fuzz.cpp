// Random sets of lines through the worksheet: definitions, reordering, removal,
// value and point rewriting. Nothing may crash or throw past the worksheet.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/worksheet.h"

namespace {

struct NeverAnswers : vellumo::Resolver {
  std::optional<vellumo::SymbolicAnswer> resolve(const std::string&, const std::vector<vellumo::NodePtr>&,
                                                 const vellumo::Settings&) override {
    return std::nullopt;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  using namespace vellumo;
  NeverAnswers resolver;
  Settings settings;
  settings.angle = data[0] & 1 ? AngleUnit::Deg : AngleUnit::Rad;
  settings.complex = data[0] & 2;
  Worksheet ws(settings, data[0] & 4 ? &resolver : nullptr);
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::string> ids;
  size_t start = 0;
  while (start <= text.size() && ids.size() < 24) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string id = std::to_string(ids.size() + 1);
    ws.set(id, text.substr(start, end - start));
    ids.push_back(id);
    start = end + 1;
  }
  if (ids.size() > 2) {
    ws.setOrder({ids.back(), ids.front()});
    ws.remove(ids[1]);
  }
  for (const auto& d : ws.definitions()) {
    try {
      ws.setValue(d.name, 1.5);
    } catch (const MathError&) {
    }
    try {
      ws.movePoint(d.name, 2, -3);
    } catch (const MathError&) {
    }
  }
  ws.graphables();
  for (const auto& id : ws.ids()) ws.symbolicCall(id);
  return 0;
}
