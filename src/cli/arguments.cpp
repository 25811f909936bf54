/*
 * Turns command-line words into named options and their text into checked numbers, sizes and
 * choices, throwing UsageError at the first thing that does not fit. splitOptions walks argv and
 * lets takeOption consume one or two words at a time, so both move the same index. The value
 * parsers work on one text each and take the option's name only to put it in the message. They
 * check the characters before calling the C conversion functions, which accept more than is wanted
 * here, and check the range before narrowing the result.
 */
#include "cli/arguments.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#include "cli/printable.h"

namespace cli {
namespace {

// Digits of the largest side; more (after leading zeros) are out of range.
constexpr size_t MaxSideDigits = 5;

// Keeps signs and blanks from strtoull, which would take "-1" and wrap it to a huge value. The
// empty text needs its own test, as the loop would let it through.
bool isDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// strtod alone would also take leading blanks, hexadecimal, "inf" and "nan".
bool looksDecimal(const std::string& text) {
  // Without this test "" would pass parseNumber as 0: strtod reads nothing and leaves its end
  // pointer on the terminator.
  if (text.empty()) return false;
  // Only the character set is checked, so "1e" or "1-2" passes here and is caught by parseNumber's
  // end test.
  for (char c : text) {
    bool allowed = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' ||
                   c == 'E';
    if (!allowed) return false;
  }
  return true;
}

// Being noreturn lets parseChoice end in this call without a return value.
[[noreturn]] void reject(const std::string& option, const std::string& text,
                         const std::string& expected) {
  throw UsageError(option + ": " + quoted(text) + " is not " + expected);
}

[[noreturn]] void rejectRange(const std::string& option, const std::string& text) {
  throw UsageError(option + ": " + quoted(text) + " is out of range");
}

// The result points into `known`, so it is good only while that vector is alive and unchanged.
const KnownOption* find(const std::vector<KnownOption>& known, const std::string& name) {
  for (const KnownOption& entry : known) {
    if (name == entry.name) return &entry;
  }
  return nullptr;
}

// The long name of a known short one ("-h": "--help"); else the word itself.
std::string longName(const std::vector<KnownOption>& known, const std::string& word) {
  for (const KnownOption& entry : known) {
    // The null test must come first, since comparing a std::string with a null pointer is
    // undefined.
    if (entry.shortName != nullptr && word == entry.shortName) return entry.name;
  }
  return word;
}

bool looksLikeOption(const std::vector<KnownOption>& known, const std::string& word) {
  // A single dash does not make an option, so "-300" can follow as a value unless it is listed as
  // a short name.
  return word.compare(0, 2, "--") == 0 || longName(known, word) != word;
}

// The next option from argv[i] on; advances i past the words it used.
Option takeOption(int argc, const char* const* argv, int& i,
                  const std::vector<KnownOption>& known) {
  // Only a whole word is matched as a short name: "-h=1" stays as it is and fails the "--" test
  // below.
  const std::string word = longName(known, argv[i]);
  if (word.size() < 3 || word.compare(0, 2, "--") != 0) {
    throw UsageError(quoted(word) + " is not an option (options start with --)");
  }
  // The first "=" splits, so "--out=a=b" gives the value "a=b". Without one, npos makes substr
  // take the whole word as the name.
  const std::string::size_type equals = word.find('=');
  Option option;
  option.name = word.substr(0, equals);
  const KnownOption* entry = find(known, option.name);
  if (entry == nullptr) throw UsageError("unknown option " + printable(option.name) + " (see --help)");
  if (!entry->takesValue) {
    if (equals != std::string::npos) throw UsageError(option.name + " takes no value");
    return option;
  }
  if (equals != std::string::npos) {
    option.value = word.substr(equals + 1);
    return option;
  }
  if (i + 1 >= argc) throw UsageError(option.name + ": a value must follow");
  const std::string next = argv[i + 1];
  if (looksLikeOption(known, next)) {
    throw UsageError(option.name + ": a value must follow, not the option " + quoted(next));
  }
  option.value = next;
  // Steps onto the value, so that the caller's own ++i moves past it instead of reading it as an
  // option.
  ++i;
  return option;
}

std::string withoutLeadingZeros(const std::string& digits) {
  const std::string::size_type first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

}  // namespace

std::vector<std::string> splitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    std::string::size_type end = text.find(separator, start);
    // At the last part `end` is npos, and substr cuts the oversized count to what is left. After a
    // trailing separator `start` equals the size, which substr still allows: "a," gives "a" and
    // "".
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

std::vector<Option> splitOptions(int argc, const char* const* argv,
                                 const std::vector<KnownOption>& known) {
  std::vector<Option> options;
  std::set<std::string> seen;
  for (int i = 1; i < argc; ++i) {
    Option option = takeOption(argc, argv, i, known);
    // Names are already in their long form here, so "-h --help" counts as a repeat.
    if (!seen.insert(option.name).second) {
      throw UsageError(option.name + ": given more than once");
    }
    options.push_back(option);
  }
  return options;
}

uint32_t parseUnsigned(const std::string& option, const std::string& text) {
  return parseWholeNumber(option, text, 0, UINT32_MAX);
}

uint32_t parseWholeNumber(const std::string& option, const std::string& text, uint32_t least,
                          uint32_t most) {
  const std::string expected =
      "a whole number from " + std::to_string(least) + " to " + std::to_string(most);
  if (!isDigits(text)) reject(option, text, expected);
  // strtoull sets errno on overflow but never clears it, so an old ERANGE would reject a good
  // number.
  errno = 0;
  unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
  // Compared in the wide type: 4294967296 is refused here, where a cast made first would turn it
  // into 0.
  if (errno == ERANGE || value < least || value > most) reject(option, text, expected);
  return static_cast<uint32_t>(value);
}

double parseNumber(const std::string& option, const std::string& text) {
  if (!looksDecimal(text)) reject(option, text, "a number");
  char* end = nullptr;
  errno = 0;
  double value = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot use: for "1e" that is the "e", so the text is
  // refused rather than read as 1.
  if (*end != '\0') reject(option, text, "a number");
  // ERANGE also comes with a tiny number that a double still holds, less
  // precisely; only overflow and underflow to zero lose the number.
  if (errno == ERANGE && (value == 0.0 || !std::isfinite(value))) rejectRange(option, text);
  return value;
}

size_t parseChoice(const std::string& option, const std::string& text,
                   const std::vector<std::string>& choices) {
  for (size_t i = 0; i < choices.size(); ++i)
    if (text == choices[i]) return i;
  std::string names;
  // Joins the choices for the message: three of them read "a, b or c", and a single one stands
  // alone.
  for (size_t i = 0; i < choices.size(); ++i)
    names += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i];
  reject(option, text, names);
}

std::array<float, 3> parseTriple(const std::string& option, const std::string& text) {
  const std::string expected = "three numbers X,Y,Z";
  std::vector<std::string> parts = splitAt(text, ',');
  if (parts.size() != 3) reject(option, text, expected);
  for (const std::string& part : parts) {
    // Checking all the parts before converting any makes "1,a,3" fail with the whole text quoted.
    if (!looksDecimal(part)) reject(option, text, expected);
  }
  std::array<float, 3> triple;
  for (int i = 0; i < 3; ++i) {
    double value = parseNumber(option, parts[i]);
    // A number a float cannot hold would become infinity.
    if (std::fabs(value) > FLT_MAX) rejectRange(option, parts[i]);
    triple[i] = static_cast<float>(value);
  }
  return triple;
}

ImageSize parseSize(const std::string& option, const std::string& text) {
  const std::string expected = "a size WxH from 1x1 to " + std::to_string(MaxImageSide) + "x" +
                               std::to_string(MaxImageSide);
  std::vector<std::string> parts = splitAt(text, 'x');
  // "640x480x2" gives three parts and "640x" an empty second one; both are refused.
  if (parts.size() != 2 || !isDigits(parts[0]) || !isDigits(parts[1])) {
    reject(option, text, expected);
  }
  int sides[2];
  for (int i = 0; i < 2; ++i) {
    const std::string digits = withoutLeadingZeros(parts[i]);
    // Too many digits to fit is out of range too, not a crash.
    if (digits.size() > MaxSideDigits) reject(option, text, expected);
    // At most five digits are left, so atoi cannot overflow: "00640" arrives as "640", and "000"
    // as "0", which the next test refuses.
    sides[i] = std::atoi(digits.c_str());
    if (sides[i] < 1 || sides[i] > MaxImageSide) reject(option, text, expected);
  }
  return {sides[0], sides[1]};
}

std::string versionLine(const char* program) { return std::string(program) + " " + SAMPLE_VERSION; }

}  // namespace cli
