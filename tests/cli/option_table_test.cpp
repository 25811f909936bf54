/*
 * Checks a table that describes each option once, for parsing, for the help text and for the
 * table's own validity. parseOptions reads the words against the table's rows and calls the
 * function of the matching row on the caller's options object. The tests then look at what those
 * functions left in a Picked. The same rows are printed as help and held against the rules that
 * checkOptionRows enforces.
 */
#include "cli/option_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/usage_message.h"

namespace {

// The seed, help and version entries store into the inherited members; the rows written out below
// use the two added here.
struct Picked : cli::CommonOptions {
  std::vector<std::string> applied;  // "name=value", in the order applied
  bool flag = false;
};

// Leaves a trace of each call, so a test sees which options were applied, with what value and in
// what order.
void record(Picked& options, const cli::Option& option) {
  options.applied.push_back(option.name + "=" + option.value);
}

// A row has a name, the word that stands for its value in the help (null if it takes none), the
// help text and the function to apply. --out has two rows because its value has two forms; the
// first row's function serves both, and the second fails the test if it is ever called. The 16 at
// the end is the column where descriptions start.
const cli::OptionTable<Picked> Table{
    {
        cli::seedEntry<Picked>("the seed"),
        {"--out", "FILE.a", "an a file", record},
        {"--out", "FILE.b", "a b file", [](Picked&, const cli::Option&) { FAIL() << "second form"; }},
        {"--flag", nullptr, "a flag", [](Picked& options, const cli::Option&) { options.flag = true; }},
        {"--a-rather-long-option", "VALUE", "its help\nand a second line", record},
        cli::helpEntry<Picked>(),
        cli::versionEntry<Picked>(),
    },
    16};

Picked parse(std::vector<const char*> words) {
  words.insert(words.begin(), "tool");
  Picked options;
  cli::parseOptions(Table, options, static_cast<int>(words.size()), words.data());
  return options;
}

TEST(OptionTable, AppliesEachOptionGivenInTheirOrderAndNothingElse) {
  // f.b looks like the second form of --out, but must still reach the function of the first.
  const Picked options = parse({"--a-rather-long-option=x", "--out", "f.b", "-h", "--seed", "9"});
  EXPECT_EQ(options.applied, (std::vector<std::string>{"--a-rather-long-option=x", "--out=f.b"}));
  EXPECT_EQ(options.seed, 9u);
  EXPECT_TRUE(options.help);
  EXPECT_FALSE(options.version || options.flag);
  EXPECT_TRUE(parse({"--flag"}).flag);
  EXPECT_TRUE(parse({"--version"}).version);
  EXPECT_EQ(test_support::usageMessage([] { parse({"--flag", "--bogus"}); }),
            "unknown option --bogus (see --help)");
}

TEST(OptionTable, HelpListsEveryRowWithItsDescriptionAtTheColumn) {
  // "  --out FILE.a  " fills exactly 16 characters. The long option doesn't fit in front of the
  // column, so its description starts on the next line.
  EXPECT_EQ(cli::optionHelp(Table),
            "  --seed N      the seed\n"
            "  --out FILE.a  an a file\n"
            "  --out FILE.b  a b file\n"
            "  --flag        a flag\n"
            "  --a-rather-long-option VALUE\n"
            "                its help\n"
            "                and a second line\n"
            "  -h, --help    this text\n"
            "  --version     the program's name and version\n");
}

// A table a contributor got wrong fails at its first parse, saying how.
TEST(OptionTable, AMalformedTableIsRefusedNamingItsFault) {
  // Indented by the 2 columns passed below, this text makes a line of 81 characters, one more than
  // allowed.
  const std::string wide(cli::HelpWidth - 1, 'w');
  struct Case {
    std::vector<cli::OptionRow> rows;
    std::string fault;
  } cases[] = {
      {{{"seed", "N", "h", nullptr}}, "option seed does not start with --"},
      {{{"---x", nullptr, "h", nullptr}}, "option ---x does not start with --"},
      {{{"--x", nullptr, "h", "x"}}, "--x: short name x is not -x"},
      {{{"--x", nullptr, "h", "--y"}}, "--x: short name --y is not -x"},
      {{{"--x", nullptr, "", nullptr}}, "--x has no help"},
      {{{"--x", "A", "h", nullptr}, {"--y", nullptr, "h", nullptr}, {"--x", "B", "h", nullptr}},
       "--x comes again away from its other forms"},
      {{{"--x", "A", "h", nullptr}, {"--x", nullptr, "h", nullptr}},
       "--x: one form takes a value, another does not"},
      {{{"--x", nullptr, wide.c_str(), nullptr}},
       "--help line wider than 80 columns:   " + wide},
  };
  for (const Case& c : cases) {
    // Stays empty if nothing is thrown, so a table accepted by mistake fails the comparison.
    std::string said;
    try {
      cli::checkOptionRows(c.rows, 2);
    } catch (const std::logic_error& error) {
      said = error.what();
    }
    EXPECT_EQ(said, "option table: " + c.fault);
  }
  // The table above passes: its two --out rows stand together and both take a value.
  EXPECT_NO_THROW(cli::checkOptionRows(cli::rowsOf(Table), Table.helpColumn));
}

}  // namespace
