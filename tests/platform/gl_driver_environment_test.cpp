// What the GL driver is told before it starts, seen from the real programs
// run as a user who is not root (setpriv, util-linux):
// - under a limit on the user's threads (`ulimit -u`), city-snapshot draws
//   and the demo flies, where Mesa's rasteriser used to wait for ever for
//   the threads the limit refused it;
// - Mesa's shader cache goes where the XDG rules say ($XDG_CACHE_HOME, else
//   $HOME/.cache), and where that cannot be written the programs run
//   without one and print nothing, not Mesa's line about the password
//   file's home.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/shell.h"
#include "support/another_user.h"
#include "support/demo_under_xvfb.h"
#include "support/files.h"
#include "support/png_reader.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using test_support::Command;
using test_support::EnvironmentChange;
using test_support::ProcessRun;

// A watchdog against the hang this is about, not a measurement: a picture
// of 64 x 48 takes seconds, on one thread too.
constexpr std::chrono::minutes RunLimit{3};

using test_support::cannotRunAsAnotherUser;
using test_support::commandAs;
using test_support::demoAs;
using test_support::freshUser;

// A folder the user may write: the picture and $HOME go there.
struct UsersFolder {
  explicit UsersFolder(uid_t user) {
    if (::chown(scratch.path().c_str(), user, user) != 0)
      throw std::runtime_error("cannot give away " + path().string());
  }
  fs::path path() const { return scratch.path(); }
  test_support::ScratchFolder scratch{"driver-environment"};
};

// city-snapshot as `user`, writing city.png in `folder` unless `output`
// says what instead.
ProcessRun snapshotAs(uid_t user, const fs::path& folder, std::vector<EnvironmentChange> environment,
                      std::vector<test_support::ResourceLimit> limits = {},
                      std::vector<std::string> output = {}) {
  environment.push_back({"SDL_VIDEODRIVER", std::nullopt});
  if (output.empty()) output = {"--out", (folder / "city.png").string()};
  std::vector<std::string> arguments = {"--seed", "1", "--size", "64x48"};
  arguments.insert(arguments.end(), output.begin(), output.end());
  Command command = commandAs(user, SNAPSHOT_TOOL, arguments, environment);
  command.limits = limits;
  return test_support::runToEnd(command, RunLimit);
}

::testing::AssertionResult drewThePicture(const ProcessRun& run, const fs::path& folder) {
  if (run.timedOut) return ::testing::AssertionFailure() << "still running after the watchdog's limit";
  if (!run.exited || run.exitCode != 0 || !run.err.empty())
    return ::testing::AssertionFailure() << "ended with " << run << ", saying \"" << run.err << "\"";
  const DecodedPng picture = readPng((folder / "city.png").string());
  if (!picture.ok || picture.width != 64 || picture.height != 48)
    return ::testing::AssertionFailure() << "no 64 x 48 picture: " << picture.message;
  return ::testing::AssertionSuccess();
}

TEST(ThreadLimit, TheSnapshotToolDrawsUnderEveryLimitOfTheUsersThreads) {
  const std::string missing = cannotRunAsAnotherUser();
  if (!missing.empty()) GTEST_SKIP() << missing;
  const uid_t user = freshUser();
  for (rlim_t threads : {1, 2, 4, 8}) {
    SCOPED_TRACE("ulimit -u " + std::to_string(threads));
    const UsersFolder folder(user);
    const ProcessRun run = snapshotAs(user, folder.path(), {{"HOME", folder.path().string()}},
                                      {{RLIMIT_NPROC, threads}});
    EXPECT_TRUE(drewThePicture(run, folder.path()));
  }
}

// llvmpipe starts a thread of its compute pool beside each rasteriser
// thread, both as the GL starts: the rasteriser's share of what the limit
// leaves is half, so that the video's encoder thread, started after the GL,
// still finds one.
TEST(ThreadLimit, TheSnapshotToolRecordsAVideoUnderALimitOfTheUsersThreads) {
  const std::string missing = cannotRunAsAnotherUser();
  if (!missing.empty()) GTEST_SKIP() << missing;
  const uid_t user = freshUser();
  const UsersFolder folder(user);
  const fs::path video = folder.path() / "city.webm";
  const ProcessRun run = snapshotAs(user, folder.path(), {{"HOME", folder.path().string()}},
                                    {{RLIMIT_NPROC, 5}}, {"--video", video.string(), "--seconds", "0.1"});
  ASSERT_TRUE(run.exited && run.exitCode == 0 && run.err.empty())
      << "ended with " << run << ", saying \"" << run.err << "\"";
  // A WebM file starts with the EBML magic.
  EXPECT_EQ(test_support::fileContents(video).substr(0, 4), "\x1a\x45\xdf\xa3");
}

// The kernel still counts a thread against the user's limit a moment after
// it was joined, so near the limit a start just after a join is refused
// now and then (EAGAIN): the video's encoder thread starts right after the
// generation's painters are joined. Made certain here by a preloaded
// module that refuses the next starts after every join, as the current
// user: the refused start is tried again and the video is recorded.
TEST(ThreadLimit, AThreadStartRefusedJustAfterAJoinIsTriedAgain) {
  const test_support::ScratchFolder folder("refused-thread-starts");
  const fs::path video = folder.path() / "city.webm";
  const fs::path refusals = folder.path() / "refusals";
  const char* inherited = std::getenv("LD_PRELOAD");
  Command command(SNAPSHOT_TOOL,
                  {"--seed", "1", "--size", "64x48", "--video", video.string(), "--seconds", "0.1"},
                  {{"SDL_VIDEODRIVER", std::nullopt},
                   {"LD_PRELOAD",
                    std::string(REFUSED_THREAD_STARTS) + (inherited && *inherited ? std::string(":") + inherited : "")},
                   {"SAMPLE_REFUSED_STARTS_AFTER_JOIN", "3"},
                   {"SAMPLE_REFUSED_STARTS_LOG", refusals.string()}});
  const ProcessRun run = test_support::runToEnd(command, RunLimit);
  ASSERT_FALSE(run.timedOut) << "still running after the watchdog's limit";
  EXPECT_TRUE(run.exited && run.exitCode == 0 && run.err.empty())
      << "ended with " << run << ", saying \"" << run.err << "\"";
  EXPECT_EQ(test_support::fileContents(video).substr(0, 4), "\x1a\x45\xdf\xa3");
  // The path this is about was taken: some start was refused.
  EXPECT_NE(test_support::fileContents(refusals), "") << "no thread start was refused";
}

TEST(ThreadLimit, TheDemoFliesUnderALimitOfTheUsersThreads) {
  const std::string missing = cannotRunAsAnotherUser();
  if (!missing.empty()) GTEST_SKIP() << missing;
  const uid_t user = freshUser();
  const UsersFolder folder(user);
  test_support::DemoUnderXvfb x;
  x.start(demoAs(user, {"--nproc=4"}, {{"HOME", folder.path().string()}}));
  ASSERT_TRUE(x.waitForFlight());
  x.demo().sendSignal(SIGTERM);
  EXPECT_TRUE(x.endsWith(ExitClosed));
  EXPECT_EQ(x.demo().standardError(), "");
}

// A user of the password file whose home there is a folder it may not
// write: Debian's `daemon`, at /usr/sbin. None: why not here.
std::optional<uid_t> userWithAReadOnlyHome(std::string& missing) {
  const passwd* entry = ::getpwnam("daemon");
  if (!entry) {
    missing = "no user daemon in the password file";
    return std::nullopt;
  }
  struct stat home;
  if (::stat(entry->pw_dir, &home) != 0 || !S_ISDIR(home.st_mode) || home.st_uid == entry->pw_uid ||
      (home.st_mode & S_IWOTH) != 0) {
    missing = std::string("daemon's home ") + entry->pw_dir + " is no folder it may not write";
    return std::nullopt;
  }
  return entry->pw_uid;
}

// Mesa's cache in `folder`, with something in it.
bool cacheIn(const fs::path& folder) {
  const fs::path cache = folder / "mesa_shader_cache";
  std::error_code error;
  return fs::is_directory(cache, error) && !fs::is_empty(cache, error);
}

TEST(ShaderCache, GoesWhereTheXdgRulesSayOrIsLeftOutSilently) {
  std::string missing = cannotRunAsAnotherUser();
  const std::optional<uid_t> user = missing.empty() ? userWithAReadOnlyHome(missing) : std::nullopt;
  if (!user) GTEST_SKIP() << missing;
  {
    SCOPED_TRACE("$HOME/.cache, $HOME the user's own");
    const UsersFolder home(*user);
    const ProcessRun run =
        snapshotAs(*user, home.path(), {{"HOME", home.path().string()}, {"XDG_CACHE_HOME", std::nullopt}});
    EXPECT_TRUE(drewThePicture(run, home.path()));
    EXPECT_TRUE(cacheIn(home.path() / ".cache"));
  }
  {
    SCOPED_TRACE("$XDG_CACHE_HOME");
    const UsersFolder home(*user);
    const fs::path cache = home.path() / "elsewhere";
    const ProcessRun run =
        snapshotAs(*user, home.path(), {{"HOME", home.path().string()}, {"XDG_CACHE_HOME", cache.string()}});
    EXPECT_TRUE(drewThePicture(run, home.path()));
    EXPECT_TRUE(cacheIn(cache));
    EXPECT_FALSE(fs::exists(home.path() / ".cache"));
  }
  {
    SCOPED_TRACE("a $HOME the user may not write");
    const UsersFolder out(*user);
    const test_support::ScratchFolder readOnly{"read-only-home"};
    ::chmod(readOnly.path().c_str(), 0555);
    const ProcessRun run =
        snapshotAs(*user, out.path(), {{"HOME", readOnly.path().string()}, {"XDG_CACHE_HOME", std::nullopt}});
    EXPECT_TRUE(drewThePicture(run, out.path()));
    EXPECT_TRUE(fs::is_empty(readOnly.path()));
  }
}

// Mesa makes the cache folder and its mesa_shader_cache, one mkdir each, and
// no folder above them: one missing farther up leaves it without a cache,
// and must leave it silent too. Run as whoever runs the tests.
TEST(ShaderCache, AFolderMissingAboveTheCacheFolderIsLeftOutSilently) {
  const struct {
    const char* cacheHome;  // below the scratch folder
    bool cached;
  } cases[] = {{"new", true}, {"missing/new", false}};
  for (const auto& one : cases) {
    SCOPED_TRACE(std::string("XDG_CACHE_HOME=<a folder>/") + one.cacheHome);
    const test_support::ScratchFolder folder{"cache-home"};
    const fs::path cacheHome = folder.path() / one.cacheHome;
    const ProcessRun run = test_support::runToEnd(
        Command{SNAPSHOT_TOOL,
                {"--seed", "1", "--size", "64x48", "--out", (folder.path() / "city.png").string()},
                {{"SDL_VIDEODRIVER", std::nullopt},
                 {"HOME", folder.path().string()},
                 {"XDG_CACHE_HOME", cacheHome.string()}}},
        RunLimit);
    EXPECT_TRUE(drewThePicture(run, folder.path()));
    EXPECT_EQ(cacheIn(cacheHome), one.cached);
  }
}

TEST(ShaderCache, TheDemoWithAHomeItMayNotWriteSaysNothing) {
  std::string missing = cannotRunAsAnotherUser();
  const std::optional<uid_t> user = missing.empty() ? userWithAReadOnlyHome(missing) : std::nullopt;
  if (!user) GTEST_SKIP() << missing;
  const test_support::ScratchFolder readOnly{"read-only-home"};
  ::chmod(readOnly.path().c_str(), 0555);
  test_support::DemoUnderXvfb x;
  x.start(demoAs(*user, {}, {{"HOME", readOnly.path().string()}, {"XDG_CACHE_HOME", std::nullopt}}));
  ASSERT_TRUE(x.waitForFlight());
  x.demo().sendSignal(SIGTERM);
  EXPECT_TRUE(x.endsWith(ExitClosed));
  EXPECT_EQ(x.demo().standardError(), "");
}

}  // namespace
