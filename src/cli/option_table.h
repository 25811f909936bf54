#pragma once
// One table per program of the options it takes. The parser reads it and
// --help is made from it; the install tests hold the manual page's option
// list and the bash completion to that --help. Adding an option is one
// entry in its program's table (and its prose in the manual page).
//
// An option whose value comes in two forms that --help shows apart
// ("--out FILE.gltf", "--out FILE.glb") is two entries of one name, next
// to each other; the first one's apply is the one used.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "cli/arguments.h"

namespace cli {

// What the parser and --help read of an entry.
struct OptionRow {
  const char* name;         // with its leading "--"
  const char* placeholder;  // the value as --help shows it ("N", "WxH"); null: a flag
  const char* help;         // --help's description, its lines separated by '\n'
  const char* shortName;    // "-h", or null
};

template <typename Options>
struct OptionEntry {
  const char* name;
  const char* placeholder;
  const char* help;
  // Takes the option into the options; throws UsageError for a bad value.
  void (*apply)(Options& options, const Option& option);
  const char* shortName = nullptr;
};

template <typename Options>
struct OptionTable {
  std::vector<OptionEntry<Options>> entries;
  // The column --help starts each description at; a tag too long for it
  // takes a line of its own.
  size_t helpColumn;
};

// Widest line --help may print.
constexpr size_t HelpWidth = 80;

// Throws std::logic_error naming the first fault: a name without "--" or a
// short name not "-x"; a name that comes again away from its other forms,
// or whose forms differ in taking a value; an empty help; a --help line
// wider than HelpWidth.
void checkOptionRows(const std::vector<OptionRow>& rows, size_t helpColumn);

// The names splitOptions checks the command line against.
std::vector<KnownOption> knownOptions(const std::vector<OptionRow>& rows);

// --help's list of options: one row per entry, "  TAG" and its description
// from helpColumn on.
std::string optionHelp(const std::vector<OptionRow>& rows, size_t helpColumn);

template <typename Options>
std::vector<OptionRow> rowsOf(const OptionTable<Options>& table) {
  std::vector<OptionRow> rows;
  for (const OptionEntry<Options>& entry : table.entries) {
    rows.push_back({entry.name, entry.placeholder, entry.help, entry.shortName});
  }
  return rows;
}

template <typename Options>
std::string optionHelp(const OptionTable<Options>& table) {
  return optionHelp(rowsOf(table), table.helpColumn);
}

// The entries of the parts, in order: a program's own with shared ones
// among them.
template <typename Options>
std::vector<OptionEntry<Options>> joined(
    std::initializer_list<std::vector<OptionEntry<Options>>> parts) {
  std::vector<OptionEntry<Options>> entries;
  for (const std::vector<OptionEntry<Options>>& part : parts) {
    entries.insert(entries.end(), part.begin(), part.end());
  }
  return entries;
}

// Splits the command line by the table (splitOptions) and applies each
// option in the order given; returns them, for checks across options.
template <typename Options>
std::vector<Option> parseOptions(const OptionTable<Options>& table, Options& options, int argc,
                                 const char* const* argv) {
  const std::vector<OptionRow> rows = rowsOf(table);
  checkOptionRows(rows, table.helpColumn);
  const std::vector<Option> given = splitOptions(argc, argv, knownOptions(rows));
  for (const Option& option : given) {
    for (const OptionEntry<Options>& entry : table.entries) {
      if (option.name != entry.name) continue;
      entry.apply(options, option);
      break;
    }
  }
  return given;
}

// The entries every program has, for an Options derived from CommonOptions.
template <typename Options>
OptionEntry<Options> helpEntry() {
  return {"--help", nullptr, "this text",
          [](Options& options, const Option&) { options.help = true; }, "-h"};
}

template <typename Options>
OptionEntry<Options> versionEntry() {
  return {"--version", nullptr, "the program's name and version",
          [](Options& options, const Option&) { options.version = true; }};
}

template <typename Options>
OptionEntry<Options> seedEntry(const char* help) {
  return {"--seed", "N", help, [](Options& options, const Option& option) {
            options.seed = parseUnsigned(option.name, option.value);
          }};
}

}  // namespace cli
