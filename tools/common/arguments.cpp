/*
 * Turns a command line into named options and their texts into checked values. splitOptions first
 * pairs names with values without judging the values; the parse functions then convert one value
 * each, and take the option's name only for the message. Bad input ends in a thrown UsageError,
 * for values through reject, so a caller that gets a result back has one in range.
 */
#include "common/arguments.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace tool {
namespace {

// Stricter than strtoull, which also takes leading blanks and a sign and would turn "-1" into a
// huge number.
bool isDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// strtod alone would also take leading blanks, hexadecimal, "inf" and "nan".
bool looksDecimal(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    bool allowed = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' ||
                   c == 'E';
    if (!allowed) return false;
  }
  return true;
}

// Does not return, so the parse functions can go on after a failed check as if it had passed.
[[noreturn]] void reject(const std::string& option, const std::string& text,
                         const std::string& expected) {
  throw UsageError(option + ": '" + text + "' is not " + expected);
}

std::vector<std::string> splitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    std::string::size_type end = text.find(separator, start);
    // At the last part end is npos, and the huge length makes substr take the rest. Empty parts
    // are kept: "1,2," gives "1", "2" and "", and an empty text gives one empty part.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

std::vector<Option> splitOptions(int argc, const char* const* argv,
                                 const std::set<std::string>& flags) {
  std::vector<Option> options;
  std::set<std::string> seen;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    // The length check also refuses a bare "--".
    if (word.size() < 3 || word.compare(0, 2, "--") != 0) {
      throw UsageError("'" + word + "' is not an option (options start with --)");
    }
    Option option;
    // Splits at the first equals sign, so "--out=a=b" has the value "a=b".
    std::string::size_type equals = word.find('=');
    if (equals != std::string::npos) {
      option.name = word.substr(0, equals);
      option.value = word.substr(equals + 1);
    } else if (flags.count(word) != 0) {
      option.name = word;
    } else if (i + 1 < argc) {
      option.name = word;
      // The next word is taken whatever it looks like, so a value may start with a minus sign.
      // Advancing i keeps it from being read as an option.
      option.value = argv[++i];
    } else {
      throw UsageError(word + ": a value must follow");
    }
    // Names are compared without their values, so "--seed 1 --seed=2" is refused too.
    if (!seen.insert(option.name).second) {
      throw UsageError(option.name + ": given more than once");
    }
    options.push_back(option);
  }
  return options;
}

uint32_t parseUnsigned(const std::string& option, const std::string& text) {
  const std::string expected = "a whole number from 0 to 4294967295";
  if (!isDigits(text)) reject(option, text, expected);
  errno = 0;
  unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
  // ERANGE catches numbers too long for 64 bits, the comparison those from 4294967296 up.
  if (errno == ERANGE || value > UINT32_MAX) reject(option, text, expected);
  return static_cast<uint32_t>(value);
}

double parseNumber(const std::string& option, const std::string& text) {
  const std::string expected = "a number";
  if (!looksDecimal(text)) reject(option, text, expected);
  char* end = nullptr;
  errno = 0;
  double value = std::strtod(text.c_str(), &end);
  // Text left over means that the characters were allowed but not their order: "1.2.3" stops at
  // ".3" and "1e" at "e".
  if (*end != '\0' || errno == ERANGE || !std::isfinite(value)) reject(option, text, expected);
  return value;
}

std::array<float, 3> parseTriple(const std::string& option, const std::string& text) {
  const std::string expected = "three numbers X,Y,Z";
  std::vector<std::string> parts = splitAt(text, ',');
  if (parts.size() != 3) reject(option, text, expected);
  std::array<float, 3> triple;
  for (int i = 0; i < 3; ++i) {
    // Checked here as well so that the message quotes the whole triple; a part such as "1e" passes
    // and is refused by parseNumber, which quotes only that part.
    if (!looksDecimal(parts[i])) reject(option, text, expected);
    double value = parseNumber(option, parts[i]);
    // A number a float cannot hold would become infinity.
    if (std::fabs(value) > 3.4e38) reject(option, text, expected);
    triple[i] = static_cast<float>(value);
  }
  return triple;
}

ImageSize parseSize(const std::string& option, const std::string& text) {
  const std::string expected = "a size WxH from 1x1 to " + std::to_string(MaxImageSide) + "x" +
                               std::to_string(MaxImageSide);
  std::vector<std::string> parts = splitAt(text, 'x');
  if (parts.size() != 2 || !isDigits(parts[0]) || !isDigits(parts[1])) {
    reject(option, text, expected);
  }
  // Too many digits to fit is out of range too, not a crash.
  for (const std::string& side : parts) {
    // At most five digits, 99999, fit an int, so atoi below cannot overflow. Leading zeros count:
    // "000096" is refused.
    if (side.size() > 5) reject(option, text, expected);
  }
  ImageSize size{std::atoi(parts[0].c_str()), std::atoi(parts[1].c_str())};
  bool inRange = size.width >= 1 && size.width <= MaxImageSide && size.height >= 1 &&
                 size.height <= MaxImageSide;
  if (!inRange) reject(option, text, expected);
  return size;
}

}  // namespace tool
