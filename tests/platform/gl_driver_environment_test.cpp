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
#include "support/demo_under_xvfb.h"
#include "support/files.h"
#include "support/png_reader.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using test_support::Command;
using test_support::EnvironmentChange;
using test_support::ProcessRun;

const char* const Setpriv = "/usr/bin/setpriv";
const char* const Prlimit = "/usr/bin/prlimit";
// A watchdog against the hang this is about, not a measurement: a picture
// of 64 x 48 takes seconds, on one thread too.
constexpr std::chrono::minutes RunLimit{3};

// A user id no process has: the limit counts every thread of the user, so
// that of a user who runs anything else would vary. One per test process.
uid_t freshUser() { return static_cast<uid_t>(3000000 + ::getpid() % 1000000); }

// The command that runs `program` as `user` (no groups), whatever the
// caller's own limits and groups.
std::vector<std::string> asUser(uid_t user) {
  const std::string id = std::to_string(user);
  return {"--reuid=" + id, "--regid=" + id, "--clear-groups"};
}

Command commandAs(uid_t user, const std::string& program, std::vector<std::string> arguments,
                  std::vector<EnvironmentChange> environment) {
  std::vector<std::string> words = asUser(user);
  words.push_back(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
#if defined(__SANITIZE_ADDRESS__)
  // LeakSanitizer stops the world at exit with a thread of its own, which a
  // limit of threads refuses: its check is left out for these runs.
  const char* options = std::getenv("ASAN_OPTIONS");
  environment.push_back({"ASAN_OPTIONS", std::string(options ? options : "") + ":detect_leaks=0"});
#endif
  return Command{Setpriv, words, environment};
}

// Why the programs cannot be run as another user here; empty when they can.
std::string cannotRunAsAnotherUser() {
  if (::geteuid() != 0) return "needs root, to run the programs as another user";
  if (::access(Setpriv, X_OK) != 0 || ::access(Prlimit, X_OK) != 0)
    return "setpriv and prlimit are not installed (Debian: util-linux)";
  const ProcessRun probe = test_support::runToEnd(
      commandAs(freshUser(), "/bin/sh", {"-c", "test -x \"$0\"", test_support::demoBinary()}, {}));
  if (!probe.exited || probe.exitCode != 0) return "the build folder cannot be entered by another user";
  return {};
}

// A folder the user may write: the picture and $HOME go there.
struct UsersFolder {
  explicit UsersFolder(uid_t user) {
    if (::chown(scratch.path().c_str(), user, user) != 0)
      throw std::runtime_error("cannot give away " + path().string());
  }
  fs::path path() const { return scratch.path(); }
  test_support::ScratchFolder scratch{"driver-environment"};
};

ProcessRun snapshotAs(uid_t user, const fs::path& folder, std::vector<EnvironmentChange> environment,
                      std::vector<test_support::ResourceLimit> limits = {}) {
  environment.push_back({"SDL_VIDEODRIVER", std::nullopt});
  Command command = commandAs(user, SNAPSHOT_TOOL,
                              {"--seed", "1", "--size", "64x48", "--out", (folder / "city.png").string()},
                              environment);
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

// The demo as `user`, under the Xvfb (whose local connections anyone may
// make), through prlimit to set the limit first.
test_support::DemoLaunch demoAs(uid_t user, std::vector<std::string> prlimitArguments,
                                std::vector<EnvironmentChange> environment) {
  test_support::DemoLaunch launch;
  launch.binary = Prlimit;
  launch.arguments = std::move(prlimitArguments);
  const Command command = commandAs(user, test_support::demoBinary(), {"--seed", "4"}, environment);
  launch.arguments.push_back(command.program);
  launch.arguments.insert(launch.arguments.end(), command.arguments.begin(), command.arguments.end());
  launch.environment = command.environment;
  return launch;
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
