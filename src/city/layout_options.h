#pragma once
// The layout settings every program takes on its command line (--avenues,
// --rings): their entries for a program's option table, and the words that
// carry a choice along with its seed, so that a picture or an asset can be
// made again.
#include <string>
#include <vector>

#include "city/city.h"
#include "cli/arguments.h"
#include "cli/option_table.h"

// "avenues out from the centre, 6 to 32 (default 6)": the help of a count
// with its range and default.
std::string countHelp(const char* what, CountRange range, int32_t fallback);

// " --avenues 12 --rings 19": the options that give this choice, those
// that differ from the default, each after a space; "" for the default.
std::string layoutArguments(const LayoutChoice& choice);

// The entries of --avenues and --rings, for an Options with a LayoutChoice
// `layout`; a value out of range is refused, naming the option and the range.
template <typename Options>
std::vector<cli::OptionEntry<Options>> layoutEntries() {
  const LayoutChoice defaults;
  static const std::string avenues =
      countHelp("avenues out from the centre", AvenueRange, defaults.avenues);
  static const std::string rings =
      countHelp("ring streets between two avenues", RingRange, defaults.rings);
  return {
      {"--avenues", "N", avenues.c_str(),
       [](Options& options, const cli::Option& option) {
         options.layout.avenues = static_cast<int32_t>(cli::parseWholeNumber(
             option.name, option.value, AvenueRange.least, AvenueRange.most));
       }},
      {"--rings", "N", rings.c_str(),
       [](Options& options, const cli::Option& option) {
         options.layout.rings = static_cast<int32_t>(
             cli::parseWholeNumber(option.name, option.value, RingRange.least, RingRange.most));
       }},
  };
}
