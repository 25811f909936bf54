/*
 * Checks how text of any bytes is made fit for a message: printable UTF-8 stays as it is, and
 * every other byte becomes \x and two hexadecimal digits. Two tables feed two parameterized
 * suites, one for the shown text and its quoted form, the other for the length of the character at
 * a position. A further test puts all 256 byte values through at once.
 */
#include "cli/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  const char* name;
  // A std::string and not a char pointer, because a text may contain a zero byte.
  std::string text;
  std::string shown;
};

// The text of controls needs its length, 9, or it would end at the zero byte. C0 AF is a slash
// spelled in two bytes, ED A0 80 is the surrogate U+D800 and F4 90 80 80 is U+110000, one past the
// last code point: all three are invalid UTF-8. U+0085, U+2028 and U+2029 are valid but are
// escaped as well.
const Case Cases[] = {
    {"plain", "city 2026.png", "city 2026.png"},
    {"controls", std::string("a\nb\rc\td\0e", 9), "a\\x0Ab\\x0Dc\\x09d\\x00e"},
    {"escapeAndDelete", "\x1b[31mred\x7f", "\\x1B[31mred\\x7F"},
    {"utf8Kept", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8f\x99", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8f\x99"},
    {"loneContinuation", "a\x80z", "a\\x80z"},
    {"truncated", "a\xe2\x82", "a\\xE2\\x82"},
    {"overlongSlash", "\xc0\xaf", "\\xC0\\xAF"},
    {"overlongThreeBytes", "\xe0\x80\xaf", "\\xE0\\x80\\xAF"},
    {"surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
    {"beyondUnicode", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
    {"latin1", "\xe9t\xe9", "\\xE9t\\xE9"},
    {"c1Control", "a\xc2\x85z", "a\\xC2\\x85z"},
    {"lineSeparator", "a\xe2\x80\xa8z\xe2\x80\xa9", "a\\xE2\\x80\\xA8z\\xE2\\x80\\xA9"},
    {"noBreakSpaceKept", "a\xc2\xa0z", "a\xc2\xa0z"},
};

// GoogleTest finds this by the argument's type and prints the name in place of the raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class Printable : public ::testing::TestWithParam<Case> {};

TEST_P(Printable, EscapesWhatIsNotPrintableUtf8AndNothingElse) {
  const Case& c = GetParam();
  // A backslash is not escaped itself, which is why a second pass changes nothing. It also means
  // that a real line break and the typed text \x0A look the same when shown.
  const std::string shown = cli::printable(c.text);
  EXPECT_EQ(shown, c.shown);
  // Escaping what is already escaped changes nothing.
  EXPECT_EQ(cli::printable(shown), shown);
  EXPECT_EQ(cli::quoted(c.text), "'" + c.shown + "'");
}

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Texts, Printable, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(PrintableAllBytes, GivesOneLineOfPrintableAscii) {
  std::string every;
  // In rising order no lead byte is followed by a continuation byte, so no sequence is complete
  // and every byte from 0x80 up must be escaped.
  for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
  const std::string shown = cli::printable(every);
  for (char c : shown) {
    EXPECT_TRUE(c >= 0x20 && c < 0x7f) << static_cast<int>(static_cast<unsigned char>(c));
  }
}

// The bytes of the character at the start: a whole UTF-8 sequence, or one.
struct CharacterCase {
  const char* name;
  std::string text;
  size_t length;
};

// The length goes by the encoding, not by whether the character can be shown: C2 85 counts as 2
// although printable escapes it. A broken sequence counts as 1, so a caller stepping through text
// always moves on.
const CharacterCase CharacterCases[] = {
    {"ascii", "W:1", 1},
    {"twoBytes", "\xc3\x84:1", 2},
    {"threeBytes", "\xe2\x82\xac", 3},
    {"fourBytes", "\xf0\x9f\x8f\x99", 4},
    {"c1ControlWhole", "\xc2\x85", 2},
    {"loneLead", "\xc3W", 1},
    {"loneContinuation", "\x80", 1},
    {"truncated", "\xe2\x82", 1},
    {"overlong", "\xc0\xaf", 1},
    {"surrogate", "\xed\xa0\x80", 1},
};
void PrintTo(const CharacterCase& c, std::ostream* out) { *out << c.name; }

class CharacterLength : public ::testing::TestWithParam<CharacterCase> {};

TEST_P(CharacterLength, IsTheWholeSequenceOrOneByte) {
  EXPECT_EQ(cli::characterLength(GetParam().text, 0), GetParam().length);
}

INSTANTIATE_TEST_SUITE_P(Texts, CharacterLength, ::testing::ValuesIn(CharacterCases),
                         [](const ::testing::TestParamInfo<CharacterCase>& info) { return info.param.name; });

}  // namespace
