// city-export as a user runs it: a separate process with no display server,
// judged by its exit code, its messages, the files it leaves and what the
// Khronos glTF validator says of them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* Seed = "1234";

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string shellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a command with its output captured in `scratch`, without a display.
ToolRun runCommand(const std::vector<std::string>& words, const fs::path& scratch) {
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY";
  for (const std::string& word : words) command += " " + shellQuoted(word);
  const fs::path out = scratch / "stdout", err = scratch / "stderr";
  command += " >" + shellQuoted(out.string()) + " 2>" + shellQuoted(err.string());
  const int status = std::system(command.c_str());
  ToolRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = contents(out);
  run.err = contents(err);
  return run;
}

ToolRun runExport(std::vector<std::string> arguments, const fs::path& scratch) {
  arguments.insert(arguments.begin(), EXPORT_TOOL);
  return runCommand(arguments, scratch);
}

fs::path makeTemporaryFolder() {
  std::string pattern = (fs::temp_directory_path() / "city-export-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// One export of the seed in each form, made once for the whole suite.
struct Exports {
  fs::path base;  // scratch files here, exports in base / "out"
  ToolRun glb;
  ToolRun gltf;
};
Exports* exports = nullptr;

class ExportTool : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    exports = new Exports;
    exports->base = makeTemporaryFolder();
    fs::create_directory(exports->base / "out");
    exports->glb = runExport({"--seed", Seed, "--out", exported("city.glb")}, exports->base);
    exports->gltf = runExport({"--seed", Seed, "--out", exported("city.gltf")}, exports->base);
  }
  static void TearDownTestSuite() {
    fs::remove_all(exports->base);
    delete exports;
    exports = nullptr;
  }

  static std::string exported(const std::string& name) { return (exports->base / "out" / name).string(); }
};

TEST_F(ExportTool, WritesEachFormWholeAndNothingElse) {
  ASSERT_EQ(exports->glb.exitCode, 0) << exports->glb.err;
  ASSERT_EQ(exports->gltf.exitCode, 0) << exports->gltf.err;
  EXPECT_EQ(exports->glb.out + exports->glb.err + exports->gltf.out + exports->gltf.err, "");
  EXPECT_EQ(namesIn(exports->base / "out"), (std::set<std::string>{"city.glb", "city.gltf"}));
  EXPECT_EQ(contents(exported("city.glb")).compare(0, 4, "glTF"), 0);
  EXPECT_EQ(contents(exported("city.gltf")).compare(0, 1, "{"), 0);
}

TEST_F(ExportTool, TheSameSeedExportsTheSameBytesTwice) {
  for (const std::string name : {"city.glb", "city.gltf"}) {
    const std::string again = exported("again-" + name);
    const ToolRun run = runExport({"--seed", Seed, "--out", again}, exports->base);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string bytes = contents(exported(name));
    EXPECT_GT(bytes.size(), 1000000u);
    EXPECT_TRUE(bytes == contents(again)) << name;
    fs::remove(again);
  }
}

TEST_F(ExportTool, TheKhronosValidatorFindsNoErrors) {
  for (const std::string name : {"city.glb", "city.gltf"}) {
    const ToolRun report = runCommand({"node", VALIDATOR_SCRIPT, exported(name)}, exports->base);
    EXPECT_EQ(report.exitCode, 0) << name << "\n" << report.out << report.err;
    EXPECT_EQ(report.out.rfind("errors 0 ", 0), 0u) << name << "\n" << report.out << report.err;
  }
}

// Debian's assimp reads every primitive as triangles: a triangle of no area
// would come back as a line ("linestriangles").
TEST_F(ExportTool, AssimpReadsTrianglesOnly) {
  for (const std::string name : {"city.glb", "city.gltf"}) {
    const ToolRun report = runCommand({"assimp", "info", exported(name)}, exports->base);
    EXPECT_EQ(report.exitCode, 0) << name << "\n" << report.err;
    EXPECT_NE(report.out.find("\nPrimitive Types:    triangles\n"), std::string::npos)
        << name << "\n" << report.out;
  }
}

TEST_F(ExportTool, WithoutASeedItPrintsTheOneItUsed) {
  const ToolRun run = runExport({"--out", exported("clock.glb")}, exports->base);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream printed(run.out);
  std::string word;
  uint32_t seed = 0;
  printed >> word >> seed;
  EXPECT_EQ(word, "seed") << run.out;
  EXPECT_TRUE(printed.eof() || (printed >> std::ws).eof()) << run.out;
  EXPECT_TRUE(fs::exists(exported("clock.glb")));
  fs::remove(exported("clock.glb"));
}

struct BadInput {
  const char* name;
  std::vector<std::string> arguments;  // "@" stands for the test's folder
  const char* says;                    // part of the one line on stderr
};

const BadInput BadInputs[] = {
    {"noOut", {"--seed", "5"}, "--out FILE.gltf or FILE.glb is required"},
    {"otherExtension", {"--out", "@/city.obj"}, "does not end in .gltf or .glb"},
    {"extensionNotLast", {"--out", "@/city.glb.txt"}, "does not end in .gltf or .glb"},
    {"extensionOnlyInFolder", {"--out", "@/maps.glb/city"}, "does not end in .gltf or .glb"},
    {"seedNotANumber", {"--seed", "12x", "--out", "@/city.glb"}, "'12x' is not a whole number"},
    {"seedNegative", {"--seed", "-3", "--out", "@/city.glb"}, "'-3' is not a whole number"},
    {"seedTooLarge", {"--seed", "4294967296", "--out", "@/city.glb"}, "is not a whole number"},
    {"outWithoutValue", {"--seed", "5", "--out"}, "--out: a value must follow"},
    {"emptyOut", {"--out="}, "--out: the path is empty"},
    {"unknownOption", {"--colour", "red", "--out", "@/city.glb"}, "unknown option --colour"},
    {"givenTwice", {"--seed", "1", "--seed", "2", "--out", "@/city.glb"}, "given more than once"},
    {"folderMissing", {"--out", "@/missing/city.glb"}, "missing/city.glb"},
    {"outIsAFolder", {"--out", "@/folder.glb"}, "folder.glb"},
    {"outFollowedByAnOption", {"--out", "--seed", "3"}, "--out: a value must follow, not the option '--seed'"},
    {"unknownBeforeOut", {"--bogus", "--out", "@/city.glb"}, "unknown option --bogus (see --help)"},
    {"helpWithAValue", {"--help=zzz"}, "--help takes no value"},
};

void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

class ExportToolBadInput : public ::testing::TestWithParam<BadInput> {
 protected:
  void SetUp() override {
    base = makeTemporaryFolder();
    ASSERT_FALSE(base.empty());
    folder = base / "out";
    fs::create_directories(folder / "folder.glb");
  }
  void TearDown() override { fs::remove_all(base); }

  fs::path base;
  fs::path folder;
};

TEST_P(ExportToolBadInput, GetsOneLineExitCode2AndNoFile) {
  std::vector<std::string> arguments;
  for (std::string argument : GetParam().arguments) {
    if (argument[0] == '@') argument = folder.string() + argument.substr(1);
    arguments.push_back(argument);
  }
  const ToolRun run = runExport(arguments, base);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("city-export: ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
  ASSERT_FALSE(run.err.empty());
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_EQ(namesIn(folder), std::set<std::string>{"folder.glb"});
  EXPECT_TRUE(fs::is_empty(folder / "folder.glb"));
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportToolBadInput, ::testing::ValuesIn(BadInputs),
                         [](const ::testing::TestParamInfo<BadInput>& info) { return info.param.name; });

}  // namespace
