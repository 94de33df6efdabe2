// `vellumo words 'TEXT'`: a request in English or Korean words read as a
// worksheet line, printed as {"text", "ok"}.
#include <ostream>

#include "cli/command.h"
#include "engine/json.h"
#include "input/words.h"

namespace vellumo::cli {
namespace {

int runWords(const std::vector<std::string>& args, Io& io) {
  if (args.empty()) {
    io.err << "usage: vellumo words TEXT\n";
    return 2;
  }
  // Words after the command are one request, as the field would hold them.
  std::string text;
  for (const auto& a : args) text += (text.empty() ? "" : " ") + a;
  LineText line = wordsToMath(text);
  io.out << Json::object().set("text", line.text).set("ok", line.ok).dump() << "\n";
  return line.ok ? 0 : 1;
}

}  // namespace

VELLUMO_COMMAND("words", "words TEXT", "read a request in English or Korean words as a worksheet line", runWords);

}  // namespace vellumo::cli
