// Standard streams and faults of the tools: the picture on standard output,
// output lost to a closed or full standard output, descriptors 0 to 2 the
// tool was started without, and no GL. Each ends with a documented exit
// code and, where anything is to be said, one line. (Memory running out is
// a test build's, among the reliability tests.)
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "safety_fixture.h"

namespace safety_test {
namespace {

using test_support::Command;
using test_support::EnvironmentChange;
using test_support::Process;
using test_support::StreamSetup;
using ToolRun = test_support::ProcessRun;

constexpr std::chrono::seconds StartLimit{60};

TEST_F(ToolSafety, ThePictureGoesToStandardOutputAsToAFile) {
  const std::vector<std::string> picture = {"--seed", "4", "--size", "80x60"};
  const ToolRun toFile = run(Snapshot, with(picture, {"--out", inFolder("city.png")}));
  ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
  const ToolRun toOutput = run(Snapshot, with(picture, {"--out", "-"}));
  EXPECT_EQ(toOutput.exitCode, 0) << toOutput.err;
  EXPECT_EQ(toOutput.err, "");
  EXPECT_TRUE(toOutput.out == test_support::fileContents(folder / "city.png"));
  // Without a seed, "seed N" goes to standard error: the output is the picture's.
  const ToolRun fromClock = run(Snapshot, {"--size", "8x8", "--out", "-"});
  EXPECT_EQ(fromClock.exitCode, 0) << fromClock.err;
  EXPECT_EQ(fromClock.err.rfind("seed ", 0), 0u) << fromClock.err;
  EXPECT_EQ(fromClock.out.compare(0, 4, "\x89PNG"), 0);
  EXPECT_EQ(names(), std::vector<std::string>{"city.png"});
}

struct StreamCase {
  const char* name;
  Tool tool;
  std::vector<std::string> arguments;  // "@" stands for an output path
  StreamSetup out;
  int exitCode;
  const char* message;  // the line on stderr after the tool's name
  // Words that exec the tool, where the shell sets up its output.
  std::vector<std::string> launcher = {};
};

// As `tool 1</dev/null`: standard output open, for reading only.
const std::vector<std::string> ReadOnlyOutput = {"sh", "-c", "exec \"$0\" \"$@\" 1</dev/null"};

const StreamCase StreamCases[] = {
    {"pictureToATerminal", Snapshot, {"--seed", "1", "--out", "-"}, StreamSetup::terminal(), 2,
     "--out -: standard output is a terminal (redirect it to a file or pipe)"},
    {"pictureToClosedOutput", Snapshot, {"--seed", "1", "--out", "-"}, StreamSetup::closed(), 2,
     "--out -: standard output is closed"},
    {"pictureToReadOnlyOutput", Snapshot, {"--seed", "1", "--out", "-"}, {}, 2,
     "--out -: standard output is open for reading only", ReadOnlyOutput},
    {"pictureToAPipeNobodyReads", Snapshot, {"--seed", "1", "--size", "8x8", "--out", "-"}, StreamSetup::unreadPipe(),
     1, "cannot write standard output: Broken pipe"},
    {"exportSeedToAPipeNobodyReads", Export, {"--out", "@"}, StreamSetup::unreadPipe(), 1,
     "cannot write standard output: Broken pipe"},
    {"snapshotHelpToAPipeNobodyReads", Snapshot, {"--help"}, StreamSetup::unreadPipe(), 1,
     "cannot write standard output: Broken pipe"},
    {"pictureToFullOutput", Snapshot, {"--seed", "1", "--size", "8x8", "--out", "-"}, StreamSetup::file("/dev/full"), 1,
     "cannot write standard output: No space left on device"},
    {"snapshotSeedToClosedOutput", Snapshot, {"--out", "@"}, StreamSetup::closed(), 1,
     "cannot write standard output: Bad file descriptor"},
    {"snapshotSeedToFullOutput", Snapshot, {"--out", "@"}, StreamSetup::file("/dev/full"), 1,
     "cannot write standard output: No space left on device"},
    {"exportSeedToFullOutput", Export, {"--out", "@"}, StreamSetup::file("/dev/full"), 1,
     "cannot write standard output: No space left on device"},
    {"snapshotHelpToClosedOutput", Snapshot, {"--help"}, StreamSetup::closed(), 1,
     "cannot write standard output: Bad file descriptor"},
    {"snapshotHelpToFullOutput", Snapshot, {"-h"}, StreamSetup::file("/dev/full"), 1,
     "cannot write standard output: No space left on device"},
    {"exportHelpToFullOutput", Export, {"--help"}, StreamSetup::file("/dev/full"), 1,
     "cannot write standard output: No space left on device"},
    {"exportVersionToClosedOutput", Export, {"--version"}, StreamSetup::closed(), 1,
     "cannot write standard output: Bad file descriptor"},
    {"videoToATerminal", Video, {"--seed", "1", "--seconds", "1", "--video", "-"}, StreamSetup::terminal(), 2,
     "--video -: standard output is a terminal (redirect it to a file or pipe)"},
    {"videoToClosedOutput", Video, {"--seed", "1", "--seconds", "1", "--video", "-"}, StreamSetup::closed(), 2,
     "--video -: standard output is closed"},
    {"videoToReadOnlyOutput", Video, {"--seed", "1", "--seconds", "1", "--video", "-"}, {}, 2,
     "--video -: standard output is open for reading only", ReadOnlyOutput},
    {"videoToAPipeNobodyReads", Video, {"--seed", "1", "--size", "8x8", "--seconds", "1", "--video", "-"},
     StreamSetup::unreadPipe(), 1, "cannot write standard output: Broken pipe"},
    {"videoToFullOutput", Video, {"--seed", "1", "--size", "8x8", "--seconds", "1", "--video", "-"},
     StreamSetup::file("/dev/full"), 1, "cannot write standard output: No space left on device"},
    {"videoSeedToFullOutput", Video, {"--size", "8x8", "--seconds", "1", "--video", "@"},
     StreamSetup::file("/dev/full"), 1, "cannot write standard output: No space left on device"},
};
void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.name; }

class StandardOutput : public ToolSafety, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(StandardOutput, ThatCannotTakeTheOutputIsOneLineAndNothingIsWritten) {
  const StreamCase& c = GetParam();
  std::vector<std::string> arguments;
  for (const std::string& word : c.arguments) {
    arguments.push_back(word == "@" ? inFolder(std::string("city") + c.tool.extension) : word);
  }
  Command command = toolCommand(c.tool, arguments, c.launcher);
  command.standardOutput = c.out;
  const ToolRun result = test_support::runToEnd(command);
  EXPECT_EQ(result.exitCode, c.exitCode) << result;
  EXPECT_EQ(result.err, line(c.tool, c.message));
  // The seed that could not be shown would be the only way to the same city.
  EXPECT_EQ(names(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, StandardOutput, ::testing::ValuesIn(StreamCases),
                         [](const ::testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

std::string descriptorTarget(pid_t pid, int descriptor) {
  std::error_code error;
  const fs::path target =
      fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(descriptor), error);
  return error ? "closed" : target.string();
}

TEST_F(ToolSafety, StartedWithoutStandardDescriptorsItHoldsThemWithDevNull) {
  Command command =
      toolCommand(Snapshot, {"--seed", "1", "--size", "8x8", "--keys", EndlessKeyHold, "--out", inFolder("city.png")});
  command.standardInput = command.standardOutput = command.standardError = StreamSetup::closed();
  Process tool(command);
  // The tool holds them from its first instruction of main on; the
  // dynamic loader before that opens and closes its own files.
  bool held = false;
  for (std::chrono::milliseconds waited{0}; !held && waited < StartLimit; waited += std::chrono::milliseconds(10)) {
    held = descriptorTarget(tool.pid(), STDERR_FILENO) == "/dev/null";
    if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(held);
  // The stop signals are taken before anything else, so a SIGTERM at any
  // moment of the start-up ends the tool with 128 + N.
  EXPECT_TRUE(tool.catches(SIGTERM)) << "the descriptors were held before SIGTERM was taken";
  for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    EXPECT_EQ(descriptorTarget(tool.pid(), descriptor), "/dev/null") << descriptor;
  }
  // Signalled only once its handler shows: before that, SIGTERM would take
  // its default action.
  ASSERT_TRUE(tool.waitUntilCaught(SIGTERM, StartLimit)) << "the tool never took SIGTERM";
  tool.sendSignal(SIGTERM);
  EXPECT_EQ(tool.waitForEnd(StartLimit).exitCode, 128 + SIGTERM);
}

// Asked for, the retained renderer needs texture arrays: without them the
// picture is a start-up failure in one line, and nothing is written.
TEST_F(ToolSafety, WithoutTextureArraysTheRetainedRendererIsAStartUpFailure) {
  Command snapshot =
      toolCommand(Snapshot, with(Snapshot.quick, {"--renderer", "retained", "--out", inFolder("city.png")}));
  snapshot.environment = test_support::withoutDisplay({{"MESA_EXTENSION_OVERRIDE", "-GL_EXT_texture_array"}});
  const ToolRun picture = test_support::runToEnd(snapshot);
  EXPECT_EQ(picture.exitCode, 2);
  EXPECT_EQ(picture.err, line(Snapshot, "the GL lacks GL_EXT_texture_array, which the retained renderer needs"));
  EXPECT_EQ(names(), std::vector<std::string>{});
}

// The picture needs the GL's fragment programs; the export needs no GL at all
// and writes its model just the same.
TEST_F(ToolSafety, WithoutTheGlsFragmentProgramsThePictureIsAStartUpFailure) {
  const std::vector<EnvironmentChange> withoutFragmentPrograms = {
      {"MESA_EXTENSION_OVERRIDE", "-GL_ARB_fragment_program"}};
  Command snapshot = toolCommand(Snapshot, with(Snapshot.quick, {"--out", inFolder("city.png")}));
  snapshot.environment = test_support::withoutDisplay(withoutFragmentPrograms);
  const ToolRun picture = test_support::runToEnd(snapshot);
  EXPECT_EQ(picture.exitCode, 2);
  EXPECT_EQ(picture.err, line(Snapshot, "the GL lacks GL_ARB_fragment_program"));
  EXPECT_EQ(names(), std::vector<std::string>{});
  Command exporting = toolCommand(Export, with(Export.quick, {"--out", inFolder("city.glb")}));
  exporting.environment = test_support::withoutDisplay(withoutFragmentPrograms);
  const ToolRun model = test_support::runToEnd(exporting);
  EXPECT_EQ(model.exitCode, 0) << model.err;
  EXPECT_EQ(model.err, "");
  EXPECT_EQ(names(), std::vector<std::string>{"city.glb"});
}

TEST_F(ToolSafety, AMessageIsOneLineOfValidUtf8WhateverTheArgumentHolds) {
  const std::string out = inFolder("pic\n\x1b[2J\xff.png");
  const ToolRun unknown = run(Snapshot, {"--out", out, "--zoo\x1b[1m\xc3"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_EQ(unknown.err, line(Snapshot, "unknown option --zoo\\x1B[1m\\xC3 (see --help)"));
  const ToolRun missing = run(Export, {"--out", inFolder("none/\t.glb")});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.err, line(Export, "cannot write '" + inFolder("none/\\x09.glb") + "': No such file or directory"));
  EXPECT_EQ(names(), std::vector<std::string>{});
}

TEST_F(ToolSafety, EachToolSaysItsNameAndVersion) {
  for (const Tool& tool : BothTools) {
    const ToolRun result = run(tool, {"--version"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, std::string(tool.name) + " 1.0.0\n");
    EXPECT_EQ(result.err, "");
  }
}

}  // namespace
}  // namespace safety_test
