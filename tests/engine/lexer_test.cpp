/*
 * Checks the tokenizer through tokensText, which flattens tokenize's output into one string so a
 * whole token sequence compares in one assertion. The table tests cover numbers, based literals,
 * Unicode names, superscripts, symbol rewrites and operators. The error tests catch MathError and
 * check its message and position. Positions throughout count UTF-16 code units, the unit
 * utf16Length measures.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/lexer.h"
#include "engine/value.h"

namespace vellumo {
namespace {

// "type:value@pos" for each token, eof included.
std::string tokensText(const std::string& text) {
  std::string out;
  // The final eof token is rendered too; its text is empty, so it reads "eof:@N" with N the
  // input's length, e.g. 5 for "   \t ".
  for (const Token& t : tokenize(text)) {
    // Num, Ident and Op get their own labels; any other type falls through to "eof".
    const char* type = t.type == TokenType::Num     ? "num"
                       : t.type == TokenType::Ident ? "id"
                       : t.type == TokenType::Op    ? "op"
                                                    : "eof";
    if (!out.empty()) out += " ";
    out += std::string(type) + ":" + t.value + "@" + std::to_string(t.pos);
  }
  return out;
}

TEST(Lexer, TokenTable) {
  struct Case {
    const char* text;
    const char* tokens;
  };
  // An exponent marker without digits stays a name ("2e"), and a second dot starts a new number
  // ("1.2.3"). A based prefix whose digits are missing or leave its base falls back to 0 and a
  // name ("0b12", "0x_1"). One superscript character yields two tokens at the same position (x²
  // gives ^@6 and 2@6), while "ab²" keeps it inside the name.
  const Case cases[] = {
      {"", "eof:@0"},
      {"   \t ", "eof:@5"},
      {"x // the rest is a comment (", "id:x@0 eof:@28"},
      {"12 2. .5 1.5e-3 3E+2", "num:12@0 num:2.@3 num:.5@6 num:1.5e-3@9 num:3E+2@16 eof:@20"},
      {"2e", "num:2@0 id:e@1 eof:@2"},
      {"2e+x", "num:2@0 id:e@1 op:+@2 id:x@3 eof:@4"},
      {"1.2.3", "num:1.2@0 num:.3@3 eof:@5"},
      {"0x1F 0b101 0o17 0X1f", "num:0x1F@0 num:0b101@5 num:0o17@11 num:0X1f@16 eof:@20"},
      {"0b12", "num:0@0 id:b12@1 eof:@4"},
      {"0x1g", "num:0@0 id:x1g@1 eof:@4"},
      {"0x", "num:0@0 id:x@1 eof:@2"},
      {"0x_1", "num:0@0 id:x_1@1 eof:@4"},
      {"x1 log_2 P_1 x_", "id:x1@0 id:log_2@3 id:P_1@9 id:x_@13 eof:@15"},
      {"θ αβ x² aπ", "id:θ@0 id:αβ@2 id:x@5 op:^@6 num:2@6 id:aπ@8 eof:@10"},
      {"ab² y⁻¹²", "id:ab²@0 id:y@4 op:^@5 op:-@5 num:12@6 eof:@8"},
      {"2π τ √3 ∛8 ∞", "num:2@0 id:pi@1 id:tau@3 id:sqrt@5 num:3@6 id:cbrt@8 num:8@9 id:inf@11 eof:@12"},
      {"a×b·c⋅d∗e÷f", "id:a@0 op:*@1 id:b@2 op:*@3 id:c@4 op:*@5 id:d@6 op:*@7 id:e@8 op:/@9 id:f@10 eof:@11"},
      {"a−b–c", "id:a@0 op:-@1 id:b@2 op:-@3 id:c@4 eof:@5"},
      {"a≤b≥c≠d", "id:a@0 op:<=@1 id:b@2 op:>=@3 id:c@4 op:!=@5 id:d@6 eof:@7"},
      {"30°", "num:30@0 op:°@2 eof:@3"},
      {"x**2", "id:x@0 op:^@1 num:2@3 eof:@4"},
      {"a!=b<=c>=d", "id:a@0 op:!=@1 id:b@3 op:<=@4 id:c@6 op:>=@7 id:d@9 eof:@10"},
      {"+-*/^()[]{},=<>!'|:;",
       "op:+@0 op:-@1 op:*@2 op:/@3 op:^@4 op:(@5 op:)@6 op:[@7 op:]@8 op:{@9 op:}@10 "
       "op:,@11 op:=@12 op:<@13 op:>@14 op:!@15 op:'@16 op:|@17 op::@18 op:;@19 eof:@20"},
      // Positions count UTF-16 code units: an emoji in a comment counts two.
      {"(1 // 😀", "op:(@0 num:1@1 eof:@8"},
      {"x\xC2\xA0y\xE3\x80\x80z", "id:x@0 id:y@2 id:z@4 eof:@5"},  // no-break and ideographic spaces
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tokensText(c.text), c.tokens) << c.text;
  }
}

TEST(Lexer, NonAsciiDigitsAreNotNumberLiterals) {
  // Unicode digits continue a name but never start a number or a name.
  EXPECT_EQ(tokensText("x٣"), "id:x٣@0 eof:@2");
  // A lone Unicode digit begins no token, so the whole input is rejected.
  EXPECT_THROW(tokenize("٣"), MathError);
}

TEST(Lexer, Errors) {
  struct Case {
    const char* text;
    const char* message;
    int pos;
  };
  // Positions are UTF-16 offsets of the bad character: in "θ😀" the emoji sits at 1 because θ is
  // one unit, and the message quotes the whole character, not a byte.
  const Case cases[] = {
      {"2 $", "Unexpected character \"$\"", 2},
      {"x + 😀", "Unexpected character \"😀\"", 4},
      {"θ😀", "Unexpected character \"😀\"", 1},
      {"😀😀", "Unexpected character \"😀\"", 0},
      {"a # b", "Unexpected character \"#\"", 2},
      {"1 ≈ 2", "Unexpected character \"≈\"", 2},
      {"\"x\"", "Unexpected character \"\"\"", 0},
      {"x\xFF", "Unexpected character \"\xEF\xBF\xBD\"", 1},  // an invalid byte reads as U+FFFD
  };
  for (const Case& c : cases) {
    try {
      tokenize(c.text);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const MathError& e) {
      EXPECT_EQ(e.message, c.message) << c.text;
      // ASSERT ends the whole test on a missing position, skipping later cases, because *e.pos
      // would be invalid.
      ASSERT_TRUE(e.pos.has_value()) << c.text;
      EXPECT_EQ(*e.pos, c.pos) << c.text;
    }
  }
}

TEST(Lexer, Utf16Length) {
  EXPECT_EQ(utf16Length(""), 0);
  EXPECT_EQ(utf16Length("abc"), 3);
  // Characters inside the Basic Multilingual Plane count one unit each and an emoji counts two (a
  // surrogate pair), so "😀x" is 3.
  EXPECT_EQ(utf16Length("π²"), 2);
  EXPECT_EQ(utf16Length("😀x"), 3);
}

}  // namespace
}  // namespace vellumo
