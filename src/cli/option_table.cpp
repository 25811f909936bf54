/*
 * Checks a program's option table and derives from it both the names the parser knows and the
 * option list of --help. parseOptions runs checkOptionRows before knownOptions, and the other
 * functions rely on what it has established: names and help texts that are not null. The check
 * ends by laying out the real help text, so the width it measures is the width printed.
 */
#include "cli/option_table.h"

#include <stdexcept>

namespace cli {
namespace {

// "  " before each tag, and at least this much space after it.
constexpr size_t TagIndent = 2;
constexpr size_t TagGap = 2;

// Gives "-h, --help" for a flag with a short name and "--seed N" for an option with a value.
std::string tagOf(const OptionRow& row) {
  std::string tag = row.shortName != nullptr ? std::string(row.shortName) + ", " : "";
  tag += row.name;
  if (row.placeholder != nullptr) tag += std::string(" ") + row.placeholder;
  return tag;
}

// A null name counts as empty and fails. The size test comes first so that text[2] exists; "--"
// alone and "---x" are refused.
bool isLongName(const char* name) {
  const std::string text = name != nullptr ? name : "";
  return text.size() > 2 && text.compare(0, 2, "--") == 0 && text[2] != '-';
}

// Must not get null: faultOf asks only when there is a short name.
bool isShortName(const char* name) {
  const std::string text = name;
  return text.size() == 2 && text[0] == '-' && text[1] != '-';
}

// The first fault of row `at` against the rows before it, or "".
std::string faultOf(const std::vector<OptionRow>& rows, size_t at) {
  const OptionRow& row = rows[at];
  const std::string name = row.name != nullptr ? row.name : "(null)";
  if (!isLongName(row.name)) return "option " + name + " does not start with --";
  if (row.shortName != nullptr && !isShortName(row.shortName)) {
    return name + ": short name " + row.shortName + " is not -x";
  }
  if (row.help == nullptr || *row.help == '\0') return name + " has no help";
  for (size_t before = 0; before < at; ++before) {
    // Earlier names cannot be null here, because checkOptionRows goes through the rows in order
    // and throws at the first fault.
    if (name != rows[before].name) continue;
    // With --out, --seed, --out, the third row matches the first but its neighbour is --seed, so
    // the forms are apart.
    if (name != rows[at - 1].name) return name + " comes again away from its other forms";
    if ((row.placeholder == nullptr) != (rows[before].placeholder == nullptr)) {
      return name + ": one form takes a value, another does not";
    }
  }
  return "";
}

}  // namespace

void checkOptionRows(const std::vector<OptionRow>& rows, size_t helpColumn) {
  for (size_t at = 0; at < rows.size(); ++at) {
    const std::string fault = faultOf(rows, at);
    if (!fault.empty()) throw std::logic_error("option table: " + fault);
  }
  // Only after every row has passed, since optionHelp reads name and help without a null check.
  for (const std::string& line : splitAt(optionHelp(rows, helpColumn), '\n')) {
    if (line.size() > HelpWidth) {
      throw std::logic_error("option table: --help line wider than " + std::to_string(HelpWidth) +
                             " columns: " + line);
    }
  }
}

std::vector<KnownOption> knownOptions(const std::vector<OptionRow>& rows) {
  std::vector<KnownOption> known;
  for (const OptionRow& row : rows) {
    known.push_back({row.name, row.placeholder != nullptr, row.shortName});
  }
  return known;
}

std::string optionHelp(const std::vector<OptionRow>& rows, size_t helpColumn) {
  const std::string indent(helpColumn, ' ');
  std::string text;
  for (const OptionRow& row : rows) {
    std::string tag = std::string(TagIndent, ' ') + tagOf(row);
    // "  --seed N" is 10 characters, so with TagGap it just fits a helpColumn of 12 and is padded
    // to it; at 11 the description would start on the next line.
    if (tag.size() + TagGap <= helpColumn) {
      tag.resize(helpColumn, ' ');
    } else {
      tag += "\n" + indent;
    }
    const std::vector<std::string> lines = splitAt(row.help, '\n');
    text += tag + lines[0] + "\n";
    for (size_t i = 1; i < lines.size(); ++i) text += indent + lines[i] + "\n";
  }
  return text;
}

}  // namespace cli
