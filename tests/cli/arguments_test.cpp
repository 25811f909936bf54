/*
 * Checks how the words of a command line become values: single numbers, triples, image sizes, and
 * the list of options that splitOptions makes. Each parser takes the option's name besides the
 * text, because its complaint names both. Rejections go through usageMessage, which runs a call
 * and hands back its complaint, and the whole sentence is compared, so a change of wording in a
 * parser has to be made here too. The split helper supplies the program name and the known
 * options.
 */
#include "cli/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/usage_message.h"

namespace {

using test_support::usageMessage;

TEST(ParseUnsigned, TakesTheWholeRangeOfDecimalDigits) {
  EXPECT_EQ(cli::parseUnsigned("--seed", "0"), 0u);
  EXPECT_EQ(cli::parseUnsigned("--seed", "42"), 42u);
  // 4294967295 is 2^32 - 1, the largest value 32 unsigned bits hold.
  EXPECT_EQ(cli::parseUnsigned("--seed", "4294967295"), 4294967295u);
}

TEST(ParseUnsigned, RejectsEverythingElseNamingOptionAndText) {
  // Signs, a leading space and trailing characters are here because strtoul alone would let them
  // pass, even turning -1 into a huge number. 4294967296 is one too many for 32 bits, and the last
  // text is too long for 64 bits as well.
  for (std::string text : {"", "-1", "+1", " 1", "1 ", "12x", "0x10", "1.5", "4294967296",
                           "99999999999999999999999"}) {
    EXPECT_EQ(usageMessage([&] { cli::parseUnsigned("--seed", text); }),
              "--seed: '" + text + "' is not a whole number from 0 to 4294967295")
        << text;
  }
}

TEST(ParseNumber, TakesDecimalForms) {
  EXPECT_EQ(cli::parseNumber("--progress", "0.5"), 0.5);
  EXPECT_EQ(cli::parseNumber("--progress", "-300"), -300.0);
  EXPECT_EQ(cli::parseNumber("--progress", "1e3"), 1000.0);
  EXPECT_EQ(cli::parseNumber("--progress", ".25"), 0.25);
}

TEST(ParseNumber, RejectsNonNumbersAndNonFinite) {
  // strtod would accept inf, nan, the hexadecimal 0x1p3 and the leading space, so the parser has
  // to refuse them by itself.
  for (std::string text : {"", "abc", "1,5", " 1", "inf", "nan", "0x1p3", "1.5.2", "--"}) {
    EXPECT_EQ(usageMessage([&] { cli::parseNumber("--progress", text); }),
              "--progress: '" + text + "' is not a number")
        << text;
  }
}

TEST(ParseNumber, SaysANumberBeyondADoubleIsOutOfRange) {
  // Well-formed numbers that a double can't hold: 1e999 would become infinity and 1e-400 zero.
  // They get a message of their own, since their spelling is right.
  for (std::string text : {"1e999", "-1e999", "1e-400", "-1e-400"}) {
    EXPECT_EQ(usageMessage([&] { cli::parseNumber("--progress", text); }),
              "--progress: '" + text + "' is out of range")
        << text;
  }
  // Tiny, but still a double (glibc reports ERANGE for it all the same).
  EXPECT_EQ(cli::parseNumber("--progress", "1e-310"), 1e-310);
}

TEST(ParseTriple, RoundsEachNumberToFloat) {
  std::array<float, 3> triple = cli::parseTriple("--offset", "20,20.5,-300");
  EXPECT_EQ(triple[0], 20.0f);
  EXPECT_EQ(triple[1], 20.5f);
  EXPECT_EQ(triple[2], -300.0f);
  // 0.2 has no exact binary form, so this expects the float nearest to it; the three numbers above
  // are exact in float.
  EXPECT_EQ(cli::parseTriple("--angles", "0.2,0,0")[0], 0.2f);
}

TEST(ParseTriple, RejectsWrongCountsAndBadParts) {
  // The shape is wrong here, so the message quotes the whole text. An empty part is no number, and
  // the comma at the end of the last text opens a fourth part.
  for (std::string text : {"", "1,2", "1,2,3,4", "1,,3", "1,2,x", "1;2;3", "1,2,3,"}) {
    EXPECT_EQ(usageMessage([&] { cli::parseTriple("--offset", text); }),
              "--offset: '" + text + "' is not three numbers X,Y,Z")
        << text;
  }
}

TEST(ParseTriple, SaysWhichNumberIsOutOfRange) {
  struct Case {
    // The shape is right and one number is at fault, so only that part is quoted. The limit is
    // that of float, about 3.4e38: 1e39 and -4e38 would fit a double and are still refused.
    std::string text, part;
  } cases[] = {{"1e-400,0,0", "1e-400"}, {"1,2,1e39", "1e39"}, {"0,-4e38,0", "-4e38"},
               {"0,0,1e999", "1e999"}};
  for (const Case& c : cases) {
    EXPECT_EQ(usageMessage([&] { cli::parseTriple("--offset", c.text); }),
              "--offset: '" + c.part + "' is out of range")
        << c.text;
  }
}

TEST(ParseSize, TakesSidesFromOneToTheLimit) {
  cli::ImageSize size = cli::parseSize("--size", "800x600");
  EXPECT_EQ(size.width, 800);
  EXPECT_EQ(size.height, 600);
  size = cli::parseSize("--size", "1x16384");
  // Both limits are included: 1 and 16384 are valid sides.
  EXPECT_EQ(size.width, 1);
  EXPECT_EQ(size.height, 16384);
  // Leading zeros are only zeros.
  size = cli::parseSize("--size", "000008x00008");
  EXPECT_EQ(size.width, 8);
  EXPECT_EQ(size.height, 8);
  // Sixteen digits, yet the value is 16384: it is the value that is limited, not the number of
  // digits.
  size = cli::parseSize("--size", "0000000000016384x1");
  EXPECT_EQ(size.width, 16384);
}

TEST(ParseSize, RejectsZeroTooLargeAndMalformed) {
  // 16385 is one past the limit, with or without leading zeros, and 0000 is still zero. The
  // separator is a small x, given once and without spaces.
  for (std::string text : {"0x600", "800x0", "16385x600", "800x16385", "800", "800x", "x600",
                           "800X600", "800x600x1", "-800x600", "800 x 600", "99999999999x1",
                           "0000x8", "000016385x1"}) {
    EXPECT_EQ(usageMessage([&] { cli::parseSize("--size", text); }),
              "--size: '" + text + "' is not a size WxH from 1x1 to 16384x16384")
        << text;
  }
}

// Each entry holds the name, whether a value follows, and a short name where there is one.
const std::vector<cli::KnownOption> Known = {
    {"--help", false, "-h"}, {"--version", false}, {"--seed", true}, {"--out", true}, {"--x", true}};

// Takes the words by value so that it can put a program name in front, as in main's argv;
// splitOptions leaves that word out of its result. No null pointer ends the array, so the count
// alone says where the words stop.
std::vector<cli::Option> split(std::vector<const char*> words) {
  words.insert(words.begin(), "tool");
  return cli::splitOptions(static_cast<int>(words.size()), words.data(), Known);
}

TEST(SplitOptions, ReadsSeparateAndJoinedValuesAndFlags) {
  std::vector<cli::Option> options =
      split({"--seed", "7", "--out=a.png", "--help", "--x", "-1", "--version"});
  // Seven words make five options: --seed and --x each use up the word after them, while --out
  // carries its value behind the equals sign.
  ASSERT_EQ(options.size(), 5u);
  EXPECT_EQ(options[0].name, "--seed");
  EXPECT_EQ(options[0].value, "7");
  EXPECT_EQ(options[1].name, "--out");
  EXPECT_EQ(options[1].value, "a.png");
  EXPECT_EQ(options[2].name, "--help");
  EXPECT_EQ(options[2].value, "");
  // A value may look like a negative number.
  EXPECT_EQ(options[3].value, "-1");
  EXPECT_EQ(options[4].name, "--version");
}

TEST(SplitOptions, TakesDashHAsHelpAndAnyValueAfterEquals) {
  std::vector<cli::Option> options = split({"-h", "--out=--frames", "--x=-h"});
  ASSERT_EQ(options.size(), 3u);
  // The short name is reported as the long one, so callers compare one spelling only.
  EXPECT_EQ(options[0].name, "--help");
  // After an equals sign everything is value, even text that looks like an option. As a separate
  // word it would be refused, as the next test shows.
  EXPECT_EQ(options[1].value, "--frames");
  EXPECT_EQ(options[2].value, "-h");
  EXPECT_EQ(split({"--out", "-"})[0].value, "-");
}

TEST(SplitOptions, ChecksNamesBeforeValues) {
  // Where a value is due, a word starting with -- is refused even if it names no known option,
  // like --nothing below, and so is the known short name -h. The -1 and the lone - in the tests
  // above are taken.
  struct Case {
    std::vector<const char*> words;
    std::string message;
  } cases[] = {
      {{"picture.png"}, "'picture.png' is not an option (options start with --)"},
      {{"-s", "1"}, "'-s' is not an option (options start with --)"},
      {{"--"}, "'--' is not an option (options start with --)"},
      {{"--seed"}, "--seed: a value must follow"},
      {{"--seed", "1", "--seed=2"}, "--seed: given more than once"},
      {{"-h", "--help"}, "--help: given more than once"},
      // The name is judged first, whatever follows it.
      {{"--bogus"}, "unknown option --bogus (see --help)"},
      {{"--bogus", "--out", "x.png"}, "unknown option --bogus (see --help)"},
      {{"--bogus=1"}, "unknown option --bogus (see --help)"},
      // A value that is itself an option.
      {{"--out", "--seed"}, "--out: a value must follow, not the option '--seed'"},
      {{"--out", "--seed=3"}, "--out: a value must follow, not the option '--seed=3'"},
      {{"--out", "--nothing"}, "--out: a value must follow, not the option '--nothing'"},
      {{"--seed", "-h"}, "--seed: a value must follow, not the option '-h'"},
      {{"--help=zzz"}, "--help takes no value"},
      {{"--version="}, "--version takes no value"},
      // Names are shown printable, whatever bytes they hold.
      {{"--bo\ngus"}, "unknown option --bo\\x0Agus (see --help)"},
      {{"pic\x1b[2J.png"}, "'pic\\x1B[2J.png' is not an option (options start with --)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(usageMessage([&] { split(c.words); }), c.message) << c.words[0];
  }
}

TEST(ParsersQuote, TheTextPrintable) {
  // The parser judges the raw text and escapes it only for the message, so the line break appears
  // as four visible characters and the message stays on one line.
  EXPECT_EQ(usageMessage([] { cli::parseUnsigned("--seed", "1\n2"); }),
            "--seed: '1\\x0A2' is not a whole number from 0 to 4294967295");
  EXPECT_EQ(usageMessage([] { cli::parseSize("--size", "8x8\xff"); }),
            "--size: '8x8\\xFF' is not a size WxH from 1x1 to 16384x16384");
  EXPECT_EQ(usageMessage([] { cli::parseTriple("--angles", "\t1,2,3"); }),
            "--angles: '\\x091,2,3' is not three numbers X,Y,Z");
}

TEST(VersionLine, IsTheProgramAndTheProjectsVersion) {
  // The expected text holds the version number itself, so it must change together with the
  // project's version.
  EXPECT_EQ(cli::versionLine("city-export"), "city-export 1.0.0");
}

}  // namespace
