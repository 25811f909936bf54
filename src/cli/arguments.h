#pragma once
// Command-line parsing shared by the demo and the companion tools. Every
// parser reads the whole text or nothing: "12x" is no number, " 12" is none
// either. What the user got wrong is thrown as a UsageError whose message is
// one line of valid UTF-8, ready for standard error, naming the option and
// quoting the text it was given.
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

// Input the user got wrong. Programs answer it with its message on standard
// error and exit code UsageExitCode.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr int UsageExitCode = 2;

// Largest picture side a tool accepts, in pixels.
constexpr int MaxImageSide = 16384;

struct ImageSize {
  int width = 0;
  int height = 0;
};

// An option a program knows, with its leading "--".
struct KnownOption {
  const char* name;
  bool takesValue;
  const char* shortName = nullptr;  // "-h": the same option
};

// One "--name value" or "--name=value" from the command line; a flag has an
// empty value.
struct Option {
  std::string name;  // with its leading "--"
  std::string value;
};

// Splits argv (after the program name) into options, checking each name
// against `known` before anything else; a short name ("-h") is its option
// ("--help"). A value comes after "=" or as the next word, which must not
// look like an option itself (starting with "--", or a short name):
// "--out=--x" names such a file. Throws for a word that is not an option,
// an unknown name, a flag given a value, a missing value and an option
// given twice.
std::vector<Option> splitOptions(int argc, const char* const* argv,
                                 const std::vector<KnownOption>& known);

// The parts of `text` between the separators, empty ones too: "a,,b" is
// three parts, "" one.
std::vector<std::string> splitAt(const std::string& text, char separator);

// A whole number from 0 to 4294967295, decimal digits only.
uint32_t parseUnsigned(const std::string& option, const std::string& text);

// A whole number from `least` to `most`, decimal digits only; anything else
// is "OPTION: 'TEXT' is not a whole number from LEAST to MOST".
uint32_t parseWholeNumber(const std::string& option, const std::string& text, uint32_t least,
                          uint32_t most);

// A finite decimal number such as "-300", "0.5" or "1e3".
double parseNumber(const std::string& option, const std::string& text);

// "X,Y,Z": three finite numbers, each rounded once to a 32-bit float.
std::array<float, 3> parseTriple(const std::string& option, const std::string& text);

// "WxH" with each side from 1 to MaxImageSide; leading zeros are allowed.
ImageSize parseSize(const std::string& option, const std::string& text);

// The index of `text` among `choices`, which it must equal exactly.
size_t parseChoice(const std::string& option, const std::string& text,
                   const std::vector<std::string>& choices);

// "NAME VERSION", the line --version prints.
std::string versionLine(const char* program);

// What every program's command line takes alike.
struct CommonOptions {
  bool help = false;     // --help or -h
  bool version = false;  // --version
  std::optional<uint32_t> seed;  // --seed N; none: the caller takes the clock
};

}  // namespace cli
