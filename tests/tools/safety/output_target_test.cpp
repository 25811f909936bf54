// What the tools do with the target they are given: refuse what is not a
// regular file they may write, follow links, keep modes, take any name the
// filesystem takes, and do all of it where O_TMPFILE is missing too.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include <sys/mount.h>

#include "safety_fixture.h"
#include "support/exfat_disk.h"
#include "support/small_disk.h"

namespace safety_test {
namespace {

using test_support::Command;
using test_support::fileContents;
using test_support::Process;
using ToolRun = test_support::ProcessRun;

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

mode_t modeOf(const fs::path& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

bool isPng(const std::string& bytes) { return bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }

class Targets : public ToolSafety, public ::testing::WithParamInterface<Tool> {};

TEST_P(Targets, ThatAreNotRegularWritableFilesAreRefusedBeforeAnyWork) {
  const Tool& tool = GetParam();
  const std::string ext = tool.extension;
  fs::create_directory(folder / ("folder" + ext));
  ASSERT_EQ(::mkfifo(inFolder("fifo" + ext).c_str(), 0666), 0);
  writeFile(folder / ("read-only" + ext), "old");
  ::chmod(inFolder("read-only" + ext).c_str(), 0444);
  const int unix = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = inFolder("socket" + ext);
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(::bind(unix, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // As root, `--out /dev/null` once turned the device into a PNG; a device
  // of the test's own stands in for it (the same numbers). Anyone may link
  // to /dev/null, which only root could have harmed.
  if (isRoot()) {
    ASSERT_EQ(::mknod(inFolder("null" + ext).c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  }
  fs::create_symlink("/dev/null", folder / ("link-to-null" + ext));
  const std::vector<std::string> before = names();

  struct Case {
    std::string name;
    std::string reason;
  } cases[] = {
      {"folder" + ext, "it is a folder"},
      {"fifo" + ext, "it is a FIFO"},
      {"socket" + ext, "it is a socket"},
      {"read-only" + ext, "the file is read-only"},
      {"link-to-null" + ext, "it is a device"},
      {"null" + ext, "it is a device"},
  };
  for (const Case& c : cases) {
    if (!fs::exists(fs::symlink_status(folder / c.name))) continue;
    // No seed: the clock's would be printed only once the target is fine.
    const ToolRun result = run(tool, with(tool.bare, {tool.output, inFolder(c.name)}));
    EXPECT_EQ(result.exitCode, 2) << c.name;
    EXPECT_EQ(result.err, line(tool, "cannot write '" + inFolder(c.name) + "': " + c.reason));
    EXPECT_EQ(result.out, "");
  }
  ::close(unix);
  EXPECT_EQ(names(), before);
  EXPECT_EQ(fileContents(folder / ("read-only" + ext)), "old");
  EXPECT_TRUE(fs::is_fifo(folder / ("fifo" + ext)));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// Known only once the work was done, and then as "Device or resource busy":
// a file mounted over the name cannot be renamed over.
TEST_P(Targets, AMountPointIsRefusedBeforeAnyWork) {
  const Tool& tool = GetParam();
  const fs::path disk = folder / "disk";
  // The bind below reaches no other process and goes with the namespace.
  const test_support::SmallDisk namespaceOfItsOwn(disk, "size=32m");
  if (!namespaceOfItsOwn.unavailable().empty()) GTEST_SKIP() << namespaceOfItsOwn.unavailable();
  const fs::path mounted = disk / (std::string("mounted") + tool.extension);
  writeFile(disk / "over", "over");
  writeFile(mounted, "old");
  ASSERT_EQ(::mount((disk / "over").c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr), 0)
      << std::strerror(errno);
  // No seed: the clock's would be printed only once the target is fine.
  const ToolRun result = run(tool, with(tool.bare, {tool.output, mounted.string()}));
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, line(tool, "cannot write '" + mounted.string() + "': it is a mount point"));
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(fileContents(mounted), "over");
  ::umount2(mounted.c_str(), MNT_DETACH);
  EXPECT_EQ(fileContents(mounted), "old");
}

// exFAT takes none of ':', '?', '*', '<', '\\', '|': known only once the
// work was done, as the finished file was given the name.
TEST_P(Targets, ANameTheFilesystemDoesNotTakeIsRefusedBeforeAnyWork) {
  const Tool& tool = GetParam();
  const test_support::ExfatDisk exfat(folder / "disk");
  if (!exfat.unavailable().empty()) GTEST_SKIP() << exfat.unavailable();
  for (const char* stem : {"a:b", "what?", "a*", "<a", "a\\b", "a|b"}) {
    const std::string target = (exfat.path() / (stem + std::string(tool.extension))).string();
    SCOPED_TRACE(target);
    const ToolRun result = run(tool, with(tool.bare, {tool.output, target}));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err,
              line(tool, "cannot write '" + target + "': the folder's filesystem does not take this name"));
    EXPECT_EQ(result.out, "");
  }
  EXPECT_EQ(test_support::namesIn(exfat.path()), std::vector<std::string>{});
  // A name it takes is written, through the named temporary file exFAT
  // needs, and nothing else is left.
  const std::string taken = (exfat.path() / (std::string("city") + tool.extension)).string();
  const ToolRun written = run(tool, with(tool.quick, {tool.output, taken}));
  EXPECT_EQ(written.exitCode, 0) << written.err;
  EXPECT_EQ(test_support::namesIn(exfat.path()),
            std::vector<std::string>{fs::path(taken).filename().string()});
}

// Where the filesystem may not take the name, it is tried by making it and
// removing it at once: a stop signal in between (a preloaded library sends
// SIGTERM as the name is removed) ends the tool as any stop does, the name
// gone too.
TEST_P(Targets, AStopAsTheNameIsTriedLeavesNothing) {
  const Tool& tool = GetParam();
  const test_support::ExfatDisk exfat(folder / "disk");
  if (!exfat.unavailable().empty()) GTEST_SKIP() << exfat.unavailable();
  const std::string name = std::string("city") + tool.extension;
  Command command = toolCommand(tool, with(tool.quick, {tool.output, (exfat.path() / name).string()}));
  const char* const inherited = std::getenv("LD_PRELOAD");
  command.environment.push_back(
      {"LD_PRELOAD", std::string(STOP_BEFORE_UNLINK) + (inherited && *inherited ? std::string(":") + inherited : "")});
  command.environment.push_back({"SAMPLE_STOP_BEFORE_UNLINK", name});
  const ToolRun result = test_support::runToEnd(command);
  EXPECT_TRUE(result.exited && result.exitCode == 128 + SIGTERM) << "ended with " << result;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(test_support::namesIn(exfat.path()), std::vector<std::string>{});
}

TEST_P(Targets, AFileTooLargeForTheLimitIsOneLineCodeOneAndTheOldFileStays) {
  const Tool& tool = GetParam();
  const std::string target = inFolder(std::string("city") + tool.extension);
  writeFile(target, "old");
  Command command = toolCommand(tool, with(tool.large, {tool.output, target}));
  command.limits = {{RLIMIT_FSIZE, 64 * 1024}};  // `ulimit -f 64`; every output is larger
  const ToolRun result = test_support::runToEnd(command);
  EXPECT_EQ(result.signal, 0) << "killed by SIGXFSZ";
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, line(tool, "cannot write '" + target + "': File too large"));
  EXPECT_EQ(fileContents(target), "old");
  EXPECT_EQ(names(), std::vector<std::string>{fs::path(target).filename().string()});
}

TEST_P(Targets, AFullDiskIsOneLineCodeOneAndTheOldFileStays) {
  const Tool& tool = GetParam();
  const fs::path disk = folder / "disk";
  // The tools it starts share the test process's mount namespace.
  const test_support::SmallDisk small(disk);
  if (!small.unavailable().empty()) GTEST_SKIP() << small.unavailable();
  const std::string target = (disk / (std::string("city") + tool.extension)).string();
  writeFile(target, "old");
  const ToolRun result = run(tool, with(tool.large, {tool.output, target}));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, line(tool, "cannot write '" + target + "': No space left on device"));
  EXPECT_EQ(fileContents(target), "old");
  EXPECT_EQ(test_support::namesIn(disk), std::vector<std::string>{fs::path(target).filename().string()});
}

TEST_P(Targets, OutOfInodesIsAFullDiskCodeOneBeforeAnyWork) {
  const Tool& tool = GetParam();
  const fs::path disk = folder / "disk";
  const test_support::SmallDisk small(disk, "size=1m,nr_inodes=4");
  if (!small.unavailable().empty()) GTEST_SKIP() << small.unavailable();
  for (int number = 0;; ++number) {
    const int descriptor = ::open((disk / std::to_string(number)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (descriptor < 0) break;
    ::close(descriptor);
  }
  const std::string target = (disk / (std::string("city") + tool.extension)).string();
  const ToolRun result = run(tool, with(tool.bare, {tool.output, target}));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, line(tool, "cannot write '" + target + "': No space left on device"));
  EXPECT_EQ(result.out, "") << "the work began";
  EXPECT_FALSE(fs::exists(target));
}

TEST_P(Targets, AFolderRemovedDuringTheRunIsAWriteThatFailed) {
  const Tool& tool = GetParam();
  fs::create_directory(folder / "sub");
  const std::string target = inFolder("sub/city" + std::string(tool.extension));
  // No seed: the clock's is printed after the check, before the work.
  Process running(toolCommand(tool, with(tool.unseeded, {tool.output, target})));
  ASSERT_TRUE(waitForSeed(running, std::chrono::seconds(60))) << running.standardError();
  fs::remove_all(folder / "sub");
  const ToolRun result = running.waitForRun(std::chrono::seconds(60));
  EXPECT_EQ(result.exitCode, 1) << result;
  // A file written as it is made (the video's) knows its folder was there;
  // one made at the end finds none.
  const bool writtenAsMade = tool.output == std::string("--video");
  EXPECT_EQ(result.err, line(tool, "cannot write '" + target + "': " +
                                       (writtenAsMade ? "the folder no longer exists" : "No such file or directory")));
  EXPECT_EQ(names(), std::vector<std::string>{});
}

// Started in a folder already removed (the kernel refuses a temporary file
// there with "Operation not permitted").
TEST_P(Targets, AFolderRemovedBeforeTheStartIsSaidSoBeforeAnyWork) {
  const Tool& tool = GetParam();
  fs::create_directory(folder / "sub");
  const std::string name = std::string("city") + tool.extension;
  const std::vector<std::string> inRemovedFolder = {"/bin/sh", "-c",
                                                    "cd \"$0\" && rmdir \"$PWD\" && exec \"$@\"", inFolder("sub")};
  const ToolRun result =
      test_support::runToEnd(toolCommand(tool, with(tool.bare, {tool.output, name}), inRemovedFolder));
  EXPECT_EQ(result.exitCode, 2) << result;
  EXPECT_EQ(result.err, line(tool, "cannot write '" + name + "': the folder no longer exists"));
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(names(), std::vector<std::string>{});
}

// Whether every library the test run preloads (the sanitizer build's) can
// be read by `launcher`'s user: one under a folder closed to others (a
// build in /root) cannot, and ld.so says so on that user's stderr.
bool preloadReachableUnder(const std::vector<std::string>& launcher) {
  const char* const preload = std::getenv("LD_PRELOAD");
  if (!preload || !*preload) return true;
  std::vector<std::string> words(launcher.begin() + 1, launcher.end());
  words.insert(words.end(), {"/bin/sh", "-c", "for f in $(echo \"$0\" | tr ':' ' '); do test -r \"$f\" || exit 1; done",
                             preload});
  const test_support::ProcessRun probe = test_support::runToEnd(test_support::Command{launcher.front(), words});
  return probe.exited && probe.exitCode == 0;
}

// Files the shell's `>` could write into, which the tool, replacing and
// never writing into, cannot: refused before the work, left as they are.
TEST_P(Targets, AFileThatCannotBeReplacedWhereItIsIsRefusedBeforeAnyWork) {
  const Tool& tool = GetParam();
  if (!isRoot()) GTEST_SKIP() << "needs root, to set attributes and to act as two users";
  const std::string appendOnly = inFolder("append-only" + std::string(tool.extension));
  writeFile(appendOnly, "old");
  const std::string unavailable = test_support::setAppendAndImmutable(appendOnly, FS_APPEND_FL);
  // As `mkdir -m1777 d; touch d/r.glb; chmod 666 d/r.glb`, then another
  // user writing it.
  fs::create_directory(folder / "sticky");
  ::chmod((folder / "sticky").c_str(), 01777);
  ::chmod(scratch.path().c_str(), 0755);
  ::chmod(folder.c_str(), 0755);
  const std::string theirs = inFolder("sticky/r" + std::string(tool.extension));
  writeFile(theirs, "old");
  ::chmod(theirs.c_str(), 0666);
  const std::vector<std::string> asNobody = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};

  struct Case {
    std::string path;
    std::vector<std::string> launcher;
    std::string reason;
  } cases[] = {
      {theirs, asNobody, "the folder is sticky and the file is another user's"},
      {appendOnly, {}, "the file is append-only"},
  };
  for (const Case& c : cases) {
    if (c.path == appendOnly && !unavailable.empty()) {
      std::cout << "append-only not tried: the filesystem here has no such attribute: " << unavailable << "\n";
      continue;
    }
    test_support::Command command = toolCommand(tool, with(tool.bare, {tool.output, c.path}), c.launcher);
    if (!c.launcher.empty() && !preloadReachableUnder(c.launcher)) {
      std::cout << "the preloaded library is out of the other user's reach here: run without it\n";
      command.environment.push_back({"LD_PRELOAD", std::nullopt});
    }
    const ToolRun result = test_support::runToEnd(command);
    EXPECT_EQ(result.exitCode, 2) << c.path << ": " << result;
    EXPECT_EQ(result.err, line(tool, "cannot write '" + c.path + "': " + c.reason));
    EXPECT_EQ(result.out, "") << "the work began";
    EXPECT_EQ(fileContents(c.path), "old");
  }
  test_support::setAppendAndImmutable(appendOnly, 0);
}

INSTANTIATE_TEST_SUITE_P(Tools, Targets, ::testing::ValuesIn(OutputTools), labelOf);

// The writer's promises on the tool's real output, with O_TMPFILE and on a
// filesystem without it (where the named temporary file stands in).
struct Writer {
  const char* name;
  std::vector<std::string> launcher;
};
const Writer Writers[] = {{"unnamedTemporary", {}},
                          {"namedTemporary", {test_support::withoutTmpfileLauncher()}}};
void PrintTo(const Writer& writer, std::ostream* out) { *out << writer.name; }

class SnapshotTarget : public ToolSafety, public ::testing::WithParamInterface<Writer> {
 protected:
  ToolRun snapshot(const std::string& out) const {
    return test_support::runToEnd(toolCommand(Snapshot, with(Snapshot.quick, {"--out", out}), GetParam().launcher));
  }
};

TEST_P(SnapshotTarget, ALinkIsFollowedAndKeptAndTheFileItNamesReplaced) {
  fs::create_directory(folder / "store");
  writeFile(folder / "store/real.png", "old");
  fs::create_symlink("store/real.png", folder / "link.png");
  // A dangling link: the file it names is created.
  fs::create_symlink("store/new.png", folder / "dangling.png");
  for (const char* link : {"link.png", "dangling.png"}) {
    const ToolRun result = snapshot(inFolder(link));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(fs::is_symlink(folder / link)) << link;
  }
  EXPECT_TRUE(isPng(fileContents(folder / "store/real.png")));
  EXPECT_TRUE(isPng(fileContents(folder / "store/new.png")));
  EXPECT_EQ(names(), (std::vector<std::string>{"dangling.png", "link.png", "store"}));
  EXPECT_EQ(test_support::namesIn(folder / "store"), (std::vector<std::string>{"new.png", "real.png"}));
}

TEST_P(SnapshotTarget, APrivateFileStaysPrivateAndAHardLinkKeepsTheOldContents) {
  const std::string target = inFolder("private.png");
  writeFile(target, "old");
  ::chmod(target.c_str(), 0600);
  fs::create_hard_link(target, folder / "other-name.png");
  const ToolRun result = snapshot(target);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(isPng(fileContents(target)));
  EXPECT_EQ(modeOf(target), 0600u);
  EXPECT_EQ(fileContents(folder / "other-name.png"), "old");
}

TEST_P(SnapshotTarget, TheLongestNameTheFilesystemTakesWorks) {
  const std::string name = std::string(251, 'c') + ".png";
  for (int run = 0; run < 2; ++run) {
    const ToolRun result = snapshot(inFolder(name));
    EXPECT_EQ(result.exitCode, 0) << result.err;
  }
  EXPECT_TRUE(isPng(fileContents(folder / name)));
  EXPECT_EQ(names(), std::vector<std::string>{name});
}

INSTANTIATE_TEST_SUITE_P(Writers, SnapshotTarget, ::testing::ValuesIn(Writers),
                         [](const ::testing::TestParamInfo<Writer>& info) { return info.param.name; });

}  // namespace
}  // namespace safety_test
