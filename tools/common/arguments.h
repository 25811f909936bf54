#pragma once
// Command-line parsing shared by the companion tools. Every parser reads the
// whole text or nothing: "12x" is no number, " 12" is none either. What the
// user got wrong is thrown as a UsageError whose message is one line, ready
// for standard error, naming the option and the text it was given.
#include <array>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tool {

// Input the user got wrong. Tools answer it with its message on standard
// error and exit code UsageExitCode.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr int UsageExitCode = 2;

// Largest picture side a tool accepts, in pixels.
constexpr int MaxImageSide = 8192;

struct ImageSize {
  int width = 0;
  int height = 0;
};

// One "--name value" or "--name=value" from the command line; a flag has an
// empty value.
struct Option {
  std::string name;  // with its leading "--"
  std::string value;
};

// Splits argv (after the program name) into options. Names listed in
// `flags` take no value. Throws for a word that is not an option, an option
// with no value after it, and an option given twice. Does not check the
// names against what the tool knows: the tool answers unknown ones itself.
std::vector<Option> splitOptions(int argc, const char* const* argv,
                                 const std::set<std::string>& flags);

// A whole number from 0 to 4294967295, decimal digits only.
uint32_t parseUnsigned(const std::string& option, const std::string& text);

// A finite decimal number such as "-300", "0.5" or "1e3".
double parseNumber(const std::string& option, const std::string& text);

// "X,Y,Z": three finite numbers, each rounded once to a 32-bit float.
std::array<float, 3> parseTriple(const std::string& option, const std::string& text);

// "WxH" with each side from 1 to MaxImageSide.
ImageSize parseSize(const std::string& option, const std::string& text);

}  // namespace tool
