// The one XML escaper behind the graph's and the geometry board's SVG.
#include "engine/xml_escape.h"

#include <gtest/gtest.h>

namespace vellumo {
namespace {

TEST(XmlEscape, MarkupQuotesAndForbiddenControls) {
  struct Case {
    std::string text;
    bool apostrophe;
    std::string want;
  };
  const Case cases[] = {
      {"a < b & c > d", false, "a &lt; b &amp; c &gt; d"},
      {R"(say "hi")", false, "say &quot;hi&quot;"},
      {"f'(x)", false, "f'(x)"},
      {"f'(x)", true, "f&apos;(x)"},
      // XML 1.0 has no escape for these: they are dropped, tab and line ends kept.
      {"a\x01"
       "b\x1f"
       "c\td\ne\rf",
       true, "abc\td\ne\rf"},
      {"\xea\xb0\x80 \xc2\xb2", true, "\xea\xb0\x80 \xc2\xb2"},  // UTF-8 passes through
      {"", true, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(escapeXmlText(c.text, c.apostrophe), c.want) << c.text;
}

}  // namespace
}  // namespace vellumo
