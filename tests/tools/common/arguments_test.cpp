/*
 * Pins down how command-line text becomes values: whole numbers, decimals, triples, image sizes
 * and the splitting of argv into named options. Accepting tests compare the parsed values.
 * Rejecting tests run each bad text through usageMessage and compare the full message, so the
 * option name and the quoted text are checked too.
 */
#include "common/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tool::UsageError;

// The message of the UsageError that `parse` throws, or "" if none.
template <typename Parse>
std::string usageMessage(Parse parse) {
  try {
    parse();
  } catch (const UsageError& error) {
    return error.what();
  }
  // No expected message is empty, so a parse that wrongly succeeds cannot match one.
  return "";
}

TEST(ParseUnsigned, TakesTheWholeRangeOfDecimalDigits) {
  EXPECT_EQ(tool::parseUnsigned("--seed", "0"), 0u);
  EXPECT_EQ(tool::parseUnsigned("--seed", "42"), 42u);
  // This is 2^32 - 1; the next number up, 4294967296, is among the rejected texts below.
  EXPECT_EQ(tool::parseUnsigned("--seed", "4294967295"), 4294967295u);
}

TEST(ParseUnsigned, RejectsEverythingElseNamingOptionAndText) {
  // Naming the type std::string turns each literal into a string, which the + in the expected
  // message needs.
  for (std::string text : {"", "-1", "+1", " 1", "1 ", "12x", "0x10", "1.5", "4294967296",
                           "99999999999999999999999"}) {
    EXPECT_EQ(usageMessage([&] { tool::parseUnsigned("--seed", text); }),
              "--seed: '" + text + "' is not a whole number from 0 to 4294967295")
        << text;
  }
}

TEST(ParseNumber, TakesDecimalForms) {
  EXPECT_EQ(tool::parseNumber("--progress", "0.5"), 0.5);
  EXPECT_EQ(tool::parseNumber("--progress", "-300"), -300.0);
  EXPECT_EQ(tool::parseNumber("--progress", "1e3"), 1000.0);
  EXPECT_EQ(tool::parseNumber("--progress", ".25"), 0.25);
}

TEST(ParseNumber, RejectsNonNumbersAndNonFinite) {
  // strtod alone would take " 1", "inf", "nan" and "0x1p3", so the parser has to be stricter than
  // that; 1e999 has a good form but overflows a double.
  for (std::string text : {"", "abc", "1,5", " 1", "inf", "nan", "0x1p3", "1e999", "1.5.2", "--"}) {
    EXPECT_EQ(usageMessage([&] { tool::parseNumber("--progress", text); }),
              "--progress: '" + text + "' is not a number")
        << text;
  }
}

TEST(ParseTriple, RoundsEachNumberToFloat) {
  std::array<float, 3> triple = tool::parseTriple("--offset", "20,20.5,-300");
  EXPECT_EQ(triple[0], 20.0f);
  EXPECT_EQ(triple[1], 20.5f);
  EXPECT_EQ(triple[2], -300.0f);
  // 0.2 has no exact binary form, so comparing the float with the double 0.2 would fail; hence the
  // f.
  EXPECT_EQ(tool::parseTriple("--angles", "0.2,0,0")[0], 0.2f);
}

TEST(ParseTriple, RejectsWrongCountsAndBadParts) {
  // 1e39 fits a double but is beyond the largest float, about 3.4e38, so it is refused for its
  // range and not its form.
  for (std::string text : {"", "1,2", "1,2,3,4", "1,,3", "1,2,x", "1;2;3", "1,2,3,", "1,2,1e39"}) {
    EXPECT_EQ(usageMessage([&] { tool::parseTriple("--offset", text); }),
              "--offset: '" + text + "' is not three numbers X,Y,Z")
        << text;
  }
}

TEST(ParseSize, TakesSidesFromOneToTheLimit) {
  tool::ImageSize size = tool::parseSize("--size", "800x600");
  EXPECT_EQ(size.width, 800);
  EXPECT_EQ(size.height, 600);
  size = tool::parseSize("--size", "1x8192");
  EXPECT_EQ(size.width, 1);
  EXPECT_EQ(size.height, 8192);
}

TEST(ParseSize, RejectsZeroTooLargeAndMalformed) {
  // 0 and 8193 stand just outside the limits that 1 and 8192 meet above, and 99999999999 overflows
  // a 32-bit int.
  for (std::string text : {"0x600", "800x0", "8193x600", "800x8193", "800", "800x", "x600",
                           "800X600", "800x600x1", "-800x600", "800 x 600", "99999999999x1"}) {
    EXPECT_EQ(usageMessage([&] { tool::parseSize("--size", text); }),
              "--size: '" + text + "' is not a size WxH from 1x1 to 8192x8192")
        << text;
  }
}

// Puts a program name in front, as argv has one, and passes --help as the one name that takes no
// value.
std::vector<tool::Option> split(std::vector<const char*> words) {
  words.insert(words.begin(), "tool");
  return tool::splitOptions(static_cast<int>(words.size()), words.data(), {"--help"});
}

TEST(SplitOptions, ReadsSeparateAndJoinedValuesAndFlags) {
  std::vector<tool::Option> options = split({"--seed", "7", "--out=a.png", "--help", "--x", "-1"});
  ASSERT_EQ(options.size(), 4u);
  EXPECT_EQ(options[0].name, "--seed");
  EXPECT_EQ(options[0].value, "7");
  EXPECT_EQ(options[1].name, "--out");
  EXPECT_EQ(options[1].value, "a.png");
  EXPECT_EQ(options[2].name, "--help");
  EXPECT_EQ(options[2].value, "");
  // A value may look like a negative number.
  EXPECT_EQ(options[3].value, "-1");
}

TEST(SplitOptions, RejectsStrayWordsMissingValuesAndRepeats) {
  EXPECT_EQ(usageMessage([] { split({"picture.png"}); }),
            "'picture.png' is not an option (options start with --)");
  EXPECT_EQ(usageMessage([] { split({"-s", "1"}); }),
            "'-s' is not an option (options start with --)");
  EXPECT_EQ(usageMessage([] { split({"--seed"}); }), "--seed: a value must follow");
  // The two spellings, separate and joined, count as the same option.
  EXPECT_EQ(usageMessage([] { split({"--seed", "1", "--seed=2"}); }),
            "--seed: given more than once");
}

}  // namespace
