// Arbitrary bytes as a words request, as a stroke set in JSON and as photo
// pixels: each is read to a result without crashing or hanging.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/json.h"
#include "input/ink.h"
#include "input/ink_json.h"
#include "input/photo.h"
#include "input/words.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > 65536) return 0;
  using namespace vellumo;
  const std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
  switch (data[0] % 3) {
    case 0:
      wordsToMath(std::string(rest));
      break;
    case 1:
      if (auto doc = parseJsonStrict(rest))
        if (auto strokes = strokesFromJson(*doc)) recogniseStrokes(*strokes);
      break;
    default: {
      // The next two bytes give the width and height; the rest is RGBA.
      static const std::vector<InkTemplate> templates = photoTemplates({});
      const int w = 1 + data[1] % 64, h = 1 + data[2] % 64;
      if (rest.size() < static_cast<size_t>(w) * h * 4) break;
      recognisePhoto(RgbaImage{data + 3, w, h}, templates);
      break;
    }
  }
  return 0;
}
