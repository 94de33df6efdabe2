// Any text must convert both ways without a crash, a hang or an exception:
// the input is read as LaTeX from the math field and as calculator text in
// both forms, and each result is converted back once more.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/latex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string text = vellumo::latexToText(input);
  vellumo::textToLatex(text);
  const std::string edit = vellumo::textToLatex(input);
  const std::string display = vellumo::textToLatex(input, true);
  vellumo::latexToText(edit);
  vellumo::latexToText(display);
  vellumo::nameToLatex(input);
  return 0;
}
