#pragma once
// What the safety tests of both tools share: the tools, a scratch folder
// whose "out" folder is where the tool writes, and a small disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/files.h"
#include "support/process.h"

namespace safety_test {

namespace fs = std::filesystem;

struct Tool {
  const char* label;  // for test names
  const char* name;
  const char* binary;
  const char* extension;
  // A quick run up to the output: a seed and, for pictures, a small one.
  std::vector<std::string> quick;
  // A run whose output is well over 64 KiB.
  std::vector<std::string> large;
  // The quick run with the clock's seed, printed once the target is checked.
  std::vector<std::string> unseeded;
  // The option that names the output, and what any run needs beside it.
  const char* output = "--out";
  std::vector<std::string> bare = {};
};

inline const Tool Snapshot{"snapshot", "city-snapshot", SNAPSHOT_TOOL, ".png", {"--seed", "1", "--size", "64x48"},
                           {"--seed", "1", "--size", "800x600"}, {"--size", "64x48"}};
inline const Tool Export{"export", "city-export", EXPORT_TOOL, ".glb", {"--seed", "1"}, {"--seed", "1"}, {}};
inline const Tool BothTools[] = {Snapshot, Export};
// city-snapshot recording a video: its file is written as it is encoded.
inline const Tool Video{"video",
                        "city-snapshot",
                        SNAPSHOT_TOOL,
                        ".webm",
                        {"--seed", "1", "--size", "64x48", "--seconds", "0.2"},
                        {"--seed", "1", "--size", "320x240", "--seconds", "1", "--lossless"},
                        {"--size", "64x48", "--seconds", "0.2"},
                        "--video",
                        {"--seconds", "1"}};
// Everything that writes an output file.
inline const Tool OutputTools[] = {Snapshot, Export, Video};

inline void PrintTo(const Tool& tool, std::ostream* out) { *out << tool.name; }

// city-snapshot's --keys for a run that goes on for minutes after the city
// is made, until a signal ends it: about a minute per 4294967295 passes.
inline const char* const EndlessKeyHold = "W:4294967295,S:4294967295,W:4294967295,S:4294967295";
inline std::string labelOf(const ::testing::TestParamInfo<Tool>& info) { return info.param.label; }

inline std::vector<std::string> with(std::vector<std::string> first,
                                     const std::vector<std::string>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

inline bool isRoot() { return ::geteuid() == 0; }

// The tool as a user runs it, with no display server to reach; under
// `launcher` (words that exec the rest) when one is given.
inline test_support::Command toolCommand(const Tool& tool, const std::vector<std::string>& arguments,
                                         std::vector<std::string> launcher = {}) {
  std::vector<std::string> words = std::move(launcher);
  words.push_back(tool.binary);
  words.insert(words.end(), arguments.begin(), arguments.end());
  const std::string program = words.front();
  words.erase(words.begin());
  return test_support::Command{program, std::move(words), test_support::withoutDisplay()};
}

// Waits, with a watchdog's bound, until the tool has printed its seed.
inline bool waitForSeed(test_support::Process& tool, std::chrono::milliseconds limit) {
  return tool.waitForOutput([](const std::string& out) { return out.find("seed ") != std::string::npos; },
                            limit);
}

class ToolSafety : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(folder); }

  test_support::ProcessRun run(const Tool& tool, const std::vector<std::string>& arguments) const {
    return test_support::runToEnd(toolCommand(tool, arguments));
  }
  std::string inFolder(const std::string& name) const { return (folder / name).string(); }
  std::vector<std::string> names() const { return test_support::namesIn(folder); }

  test_support::ScratchFolder scratch{"tool-safety"};
  const fs::path folder = scratch.path() / "out";
};

// The one line a failure prints.
inline std::string line(const Tool& tool, const std::string& message) {
  return std::string(tool.name) + ": " + message + "\n";
}

}  // namespace safety_test
