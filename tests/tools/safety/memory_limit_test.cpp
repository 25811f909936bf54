// The tools under a limit on address space (ulimit -v), as a user or a
// service sets it: the export works near its real need whatever the count
// of cores (its worker threads' stacks and malloc arenas sized to what they
// use), and a picture whose GL cannot start under the limit says so in one
// line that names the limit.
#include <sys/resource.h>

#include "safety_fixture.h"

namespace safety_test {
namespace {

using test_support::Command;
using ToolRun = test_support::ProcessRun;

constexpr rlim_t Kibibyte = 1024;
// What the export is promised to work in: its resident memory is under
// 200 MB, its address space about 280 MB on 15 cores (docs: city-export(1)).
constexpr rlim_t ExportLimit = 400000 * Kibibyte;
constexpr int LimitedRuns = 4;
// Far below what Mesa's offscreen GL needs to start.
constexpr rlim_t TooLittleForTheGl = 150000 * Kibibyte;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr const char* Unlimitable = "a sanitizer's shadow memory needs terabytes of address space";
#else
constexpr const char* Unlimitable = nullptr;
#endif

TEST_F(ToolSafety, TheExportWorksInFourHundredMegabytesOnEveryCore) {
  if (Unlimitable != nullptr) GTEST_SKIP() << Unlimitable;
  const std::string free = inFolder("free.glb");
  const ToolRun unlimited = run(Export, {"--seed", "1", "--out", free});
  ASSERT_EQ(unlimited.exitCode, 0) << unlimited.err;
  // How much of the limit the threads took depended on how they raced for
  // arenas: a few runs, each of which must work.
  for (int attempt = 0; attempt < LimitedRuns; ++attempt) {
    const std::string limited = inFolder("limited.glb");
    Command command = toolCommand(Export, {"--seed", "1", "--out", limited});
    command.limits = {{RLIMIT_AS, ExportLimit}};
    const ToolRun result = test_support::runToEnd(command);
    EXPECT_EQ(result.exitCode, 0) << "run " << attempt << ": " << result;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(test_support::fileContents(limited) == test_support::fileContents(free))
        << "the file written under the limit differs";
  }
}

TEST_F(ToolSafety, APictureWhoseGlCannotStartUnderTheLimitIsOneLineNamingIt) {
  if (Unlimitable != nullptr) GTEST_SKIP() << Unlimitable;
  Command command = toolCommand(Snapshot, with(Snapshot.quick, {"--out", inFolder("city.png")}));
  command.limits = {{RLIMIT_AS, TooLittleForTheGl}};
  const ToolRun result = test_support::runToEnd(command);
  EXPECT_EQ(result.exitCode, 2) << result;
  EXPECT_EQ(test_support::linesOf(result.err).size(), 1u) << result.err;
  const std::string named = "(the address space is limited to 146 MiB: ulimit -v)\n";
  EXPECT_TRUE(result.err.size() > named.size() &&
              result.err.compare(result.err.size() - named.size(), named.size(), named) == 0)
      << result.err;
  EXPECT_EQ(names(), std::vector<std::string>{});
}

}  // namespace
}  // namespace safety_test
