// city-export as a user runs it: a separate process with no display server,
// judged by its exit code, its messages, the files it leaves, the libraries
// it needs and what the Khronos glTF validator says of them.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "gltf_reading.h"
#include "support/files.h"
#include "support/process.h"
#include "support/seed_line.h"

namespace {

namespace fs = std::filesystem;

using test_support::EnvironmentChange;
using test_support::fileContents;
using test_support::namesIn;
using test_support::ProcessRun;
using test_support::ScratchFolder;

// The model the export_model fixture wrote with city-export, in both forms.
const std::string ModelSeed = std::to_string(MODEL_SEED);
const fs::path ModelFolder = MODEL_FOLDER;
const char* const Forms[] = {"city.gltf", "city.glb"};

// A program run with no display server reachable.
ProcessRun runWithoutDisplay(const std::string& program, std::vector<std::string> arguments,
                             std::vector<EnvironmentChange> environment = {}) {
  return test_support::runToEnd(
      {program, std::move(arguments), test_support::withoutDisplay(std::move(environment))});
}

ProcessRun runExport(std::vector<std::string> arguments, std::vector<EnvironmentChange> environment = {}) {
  return runWithoutDisplay(EXPORT_TOOL, std::move(arguments), std::move(environment));
}

// The tool run here, into a folder of the test's own.
class ExportTool : public ::testing::Test {
 protected:
  std::string exported(const std::string& name) const { return (scratch.path() / name).string(); }

  ScratchFolder scratch{"city-export"};
};

TEST_F(ExportTool, WritesEachFormWholeAndNothingElse) {
  for (const std::string name : Forms) {
    const ProcessRun run = runExport({"--seed", ModelSeed, "--out", exported(name)});
    ASSERT_EQ(run.exitCode, 0) << name << "\n" << run << "\n" << run.err;
    EXPECT_EQ(run.out + run.err, "") << name;
  }
  EXPECT_EQ(namesIn(scratch.path()), (std::vector<std::string>{"city.glb", "city.gltf"}));
  EXPECT_EQ(fileContents(exported("city.glb")).compare(0, 4, "glTF"), 0);
  EXPECT_EQ(fileContents(exported("city.gltf")).compare(0, 1, "{"), 0);
}

// What the manual page promises: under 200 MB resident, either form. The
// export is the only child this process waits for (ctest runs each test in
// a process of its own), so the children's peak is the export's.
TEST_F(ExportTool, StaysUnderTwoHundredMegabytesResident) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's shadow memory and quarantine are not the export's own";
#endif
  constexpr long StatedLimitKiB = 200 * 1000 * 1000 / 1024;
  for (const char* name : Forms) {
    const ProcessRun run = runExport({"--seed", "2026", "--out", exported(name)});
    ASSERT_EQ(run.exitCode, 0) << name << "\n" << run.err;
  }
  struct rusage children {};
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &children), 0);
  EXPECT_LT(children.ru_maxrss, StatedLimitKiB) << "KiB at the peak";
}

TEST_F(ExportTool, WithoutASeedItPrintsTheOneItUsed) {
  const ProcessRun run = runExport({"--out", exported("clock.glb")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream printed(run.out);
  std::string word;
  uint32_t seed = 0;
  printed >> word >> seed;
  EXPECT_EQ(word, "seed") << run.out;
  EXPECT_TRUE(printed.eof() || (printed >> std::ws).eof()) << run.out;
  EXPECT_TRUE(fs::exists(exported("clock.glb")));
}

// A city of another layout says its options beside the seed, and its asset
// records both, so that it can be made again.
TEST_F(ExportTool, AnotherLayoutIsRecordedWithItsSeed) {
  const ProcessRun run = runExport({"--avenues", "7", "--rings", "1", "--out", exported("a.gltf")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const test_support::SeedLine line = test_support::seedLineOf(run.out);
  const uint32_t seed = line.seed;
  EXPECT_TRUE(line.found) << run.out;
  EXPECT_EQ(line.rest, " --avenues 7 --rings 1");
  const tinygltf::Model model = export_test::loadModel(fileContents(exported("a.gltf")));
  ASSERT_TRUE(model.asset.extras.Has("city")) << run.out;
  const tinygltf::Value& city = model.asset.extras.Get("city");
  EXPECT_EQ(city.Get("seed").GetNumberAsInt(), static_cast<int>(seed));
  EXPECT_EQ(city.Get("avenues").GetNumberAsInt(), 7);
  EXPECT_EQ(city.Get("rings").GetNumberAsInt(), 1);
  // (7 avenues x 1 ring street - 1) ring blocks of 24 lots.
  const auto root = std::find_if(model.nodes.begin(), model.nodes.end(),
                                 [](const tinygltf::Node& node) { return node.name == "city"; });
  ASSERT_NE(root, model.nodes.end());
  EXPECT_EQ(root->children.size(), 144u);

  const ProcessRun again = runExport({"--seed", std::to_string(seed), "--avenues", "7", "--rings",
                                      "1", "--out", exported("b.gltf")});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(fileContents(exported("a.gltf")), fileContents(exported("b.gltf")));
}

// Libraries of GL, of windows and of display servers: none of them may be
// needed, so the tool starts where there is no graphics at all.
const char* const GraphicsLibraries[] = {"libGL",    "libEGL",  "libOpenGL", "libSDL",
                                         "libX11",   "libxcb",  "libwayland", "libgbm",
                                         "libdrm"};

bool isGraphicsLibrary(const std::string& name) {
  for (const char* prefix : GraphicsLibraries)
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

// The names inside [...] on the lines of `text` that contain `marker`.
std::vector<std::string> bracketedNames(const std::string& text, const std::string& marker) {
  std::vector<std::string> names;
  for (const std::string& line : test_support::linesOf(text)) {
    const size_t open = line.find('[', line.find(marker));
    if (line.find(marker) == std::string::npos || open == std::string::npos) continue;
    names.push_back(line.substr(open + 1, line.find(']', open) - open - 1));
  }
  return names;
}

TEST(ExportBinary, NeedsNoGlWindowOrDisplayLibrary) {
  const ProcessRun dynamic = runWithoutDisplay("readelf", {"--dynamic", EXPORT_TOOL});
  ASSERT_EQ(dynamic.exitCode, 0) << dynamic.err;
  const std::vector<std::string> needed = bracketedNames(dynamic.out, "(NEEDED)");
  // The C library at least: the list was read.
  EXPECT_NE(std::find(needed.begin(), needed.end(), "libc.so.6"), needed.end()) << dynamic.out;
  for (const std::string& library : needed) EXPECT_FALSE(isGraphicsLibrary(library)) << library;
}

// The fixture's files, and other runs judged against them.
class ExportedFiles : public ExportTool {};

TEST_F(ExportedFiles, TheSameSeedExportsTheSameBytesTwice) {
  for (const std::string name : Forms) {
    const ProcessRun run = runExport({"--seed", ModelSeed, "--out", exported(name)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string bytes = fileContents(ModelFolder / name);
    EXPECT_GT(bytes.size(), 1000000u) << name;
    EXPECT_TRUE(bytes == fileContents(exported(name))) << name;
  }
}

// Why the validator cannot run here (no Node.js, or the validator not
// installed beside its script), or "".
std::string validatorMissing() {
  ProcessRun probe;
  try {
    probe = runWithoutDisplay("node", {"-e", "require.resolve('gltf-validator')"},
                              {{"NODE_PATH", (fs::path(VALIDATOR_SCRIPT).parent_path() / "node_modules").string()}});
  } catch (const std::runtime_error& error) {
    return std::string("Node.js is not installed (Debian: nodejs): ") + error.what();
  }
  if (probe.exitCode == 0) return "";
  return std::string("the Khronos glTF validator is not installed (scripts/test.sh installs it: npm ci --prefix ") +
         fs::path(VALIDATOR_SCRIPT).parent_path().string() + ")";
}

TEST_F(ExportedFiles, TheKhronosValidatorFindsNoErrors) {
  const std::string missing = validatorMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  for (const std::string name : Forms) {
    const ProcessRun report = runWithoutDisplay("node", {VALIDATOR_SCRIPT, (ModelFolder / name).string()});
    EXPECT_EQ(report.exitCode, 0) << name << "\n" << report.out << report.err;
    EXPECT_EQ(report.out.rfind("errors 0 ", 0), 0u) << name << "\n" << report.out << report.err;
  }
}

// Debian's assimp reads every primitive as triangles: a triangle of no area
// would come back as a line ("linestriangles").
TEST_F(ExportedFiles, AssimpReadsTrianglesOnly) {
  for (const std::string name : Forms) {
    const ProcessRun report = runWithoutDisplay("assimp", {"info", (ModelFolder / name).string()});
    EXPECT_EQ(report.exitCode, 0) << name << "\n" << report << "\n" << report.err;
    EXPECT_NE(report.out.find("\nPrimitive Types:    triangles\n"), std::string::npos)
        << name << "\n" << report.out;
  }
}

// Where no GL can be had: no display server, no GL driver, no EGL platform,
// no GL vendor library. The dynamic loader's log of what it loaded shows no
// GL, window or display library, not even one opened at run time.
TEST_F(ExportedFiles, WhereNoGlCanBeHadTheExportIsTheSame) {
  const fs::path loaderLog = scratch.path() / "loader";
  for (const std::string name : Forms) {
    const ProcessRun run = runExport({"--seed", ModelSeed, "--out", exported(name)},
                                     {{"LIBGL_DRIVERS_PATH", "/nonexistent"},
                                      {"EGL_PLATFORM", "none"},
                                      {"__EGL_VENDOR_LIBRARY_DIRS", "/nonexistent"},
                                      {"__GLX_VENDOR_LIBRARY_NAME", "none"},
                                      {"SDL_VIDEODRIVER", "none"},
                                      {"LD_DEBUG", "files"},
                                      {"LD_DEBUG_OUTPUT", loaderLog.string()}});
    ASSERT_EQ(run.exitCode, 0) << name << "\n" << run << "\n" << run.err;
    EXPECT_EQ(run.out + run.err, "") << name;
    EXPECT_TRUE(fileContents(ModelFolder / name) == fileContents(exported(name))) << name;
  }
  // The loader writes its log to loader.PID, one per run.
  size_t loaded = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path())) {
    if (entry.path().filename().string().rfind("loader.", 0) != 0) continue;
    for (const std::string& line : test_support::linesOf(fileContents(entry.path()))) {
      const size_t at = line.find("file=");
      if (at == std::string::npos) continue;
      ++loaded;
      // A name as asked for, or a path as found: "file=/lib/.../libpng16.so.16 [0];"
      const std::string file = line.substr(at + 5, line.find_first_of(" ;", at) - at - 5);
      EXPECT_FALSE(isGraphicsLibrary(std::filesystem::path(file).filename().string())) << line;
    }
  }
  EXPECT_GT(loaded, 0u) << "no loader log in " << scratch.path();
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
    {"tooFewAvenues", {"--avenues", "5", "--out", "@/city.glb"},
     "--avenues: '5' is not a whole number from 6 to 32"},
    {"tooManyRings", {"--rings", "25", "--out", "@/city.glb"},
     "--rings: '25' is not a whole number from 1 to 24"},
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
  void SetUp() override { fs::create_directories(folder / "folder.glb"); }

  ScratchFolder scratch{"city-export"};
  const fs::path folder = scratch.path();
};

TEST_P(ExportToolBadInput, GetsOneLineExitCode2AndNoFile) {
  std::vector<std::string> arguments;
  for (std::string argument : GetParam().arguments) {
    if (argument[0] == '@') argument = folder.string() + argument.substr(1);
    arguments.push_back(argument);
  }
  const ProcessRun run = runExport(arguments);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("city-export: ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
  ASSERT_FALSE(run.err.empty());
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"folder.glb"});
  EXPECT_TRUE(fs::is_empty(folder / "folder.glb"));
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportToolBadInput, ::testing::ValuesIn(BadInputs),
                         [](const ::testing::TestParamInfo<BadInput>& info) { return info.param.name; });

}  // namespace
