// The output file in process, on the system's own filesystem and on a small
// tmpfs; built twice, once as is and once on what looks like a filesystem
// without O_TMPFILE (NAMED_TEMPORARY), where the named temporary file must
// keep every promise the unnamed one does.
#include "system/output_file.h"

#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "child_process.h"
#include "support/files.h"
#include "support/small_disk.h"
#include "system/stop_signals.h"

#ifndef NAMED_TEMPORARY
// The tests read this as a number, so a build that sets nothing gets 0 and expects the temporary
// file to be in no folder at all.
#define NAMED_TEMPORARY 0
#endif

namespace {

using system_test::inChild;
namespace fs = std::filesystem;
using test_support::fileContents;

#ifndef PLAIN_FILESYSTEM
#define PLAIN_FILESYSTEM 0
#endif

// A constant rather than an #if in the tests, so both branches of a check on it are compiled in
// every build and neither can rot unnoticed.
constexpr bool Named = NAMED_TEMPORARY != 0;
// No hard links, no rename flags: not even the test can make a hard link.
constexpr bool Plain = PLAIN_FILESYSTEM != 0;

// What an attempt to write a file came to: "written", or the kind of
// failure and its message.
struct Outcome {
  // One of "written", "refused" (a RefusedTarget was thrown) or "failed" (a WriteFailure was).
  std::string kind;
  // The exception's text, which the tests compare whole; empty after a success.
  std::string message;
};

// Writes through the code under test and turns its two kinds of exception into values, so a test
// can compare them and a child process can send them back as text. Any other exception passes
// through and fails the test.
Outcome attempt(const std::string& path, const std::string& bytes) {
  try {
    sys::writeWholeFile(path, bytes);
    return {"written", ""};
  } catch (const sys::RefusedTarget& error) {
    return {"refused", error.what()};
  } catch (const sys::WriteFailure& error) {
    return {"failed", error.what()};
  }
}

// Sets a scene without the code under test: the stream creates the file or truncates an old one in
// place, and follows a link. It is a temporary, so the bytes are flushed and the file closed
// before this returns.
void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Looks at the name itself and does not follow a link. The result holds the file type bits too, so
// callers mask it with 07777; a name that is not there gives 0.
mode_t modeOf(const fs::path& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

bool isRoot() { return ::geteuid() == 0; }

// Each test gets a fixture object of its own, and with it a scratch folder of its own. Most checks
// compare the folder's whole listing with a string, so a leftover temporary file shows up as
// surely as a missing target does.
class OutputFileTest : public ::testing::Test {
 protected:
  // The names in `where`, sorted, each followed by a space.
  std::string entries(const fs::path& where) const {
    // The space after each name makes an empty folder "" and a folder with one file "out.png ", so
    // one comparison checks both the names and their number.
    std::string listed;
    for (const std::string& name : test_support::namesIn(where)) listed += name + " ";
    return listed;
  }
  std::string entries() const { return entries(folder); }

  test_support::ScratchFolder scratch{"output-file"};
  // Refers into `scratch`, so it must stay declared after it: members are initialised in the order
  // of declaration.
  const fs::path& folder = scratch.path();
};

TEST_F(OutputFileTest, TheNameAppearsOnlyOnCommitWithEverythingWritten) {
  const fs::path target = folder / "out.png";
  sys::OutputFile file(target.string());
  file.write("picture", 7);
  EXPECT_FALSE(fs::exists(target));
  // An unnamed temporary file is in no folder; the named one is hidden
  // beside the target, with a name of its own length.
  const std::string before = entries();
  if (Named) {
    // The listing is 11 characters: ".tmp", six more and the space. A second entry would make it
    // longer, so this also shows that there is just one.
    EXPECT_EQ(before.size(), std::string(".tmpXXXXXX ").size()) << before;
    EXPECT_EQ(before.rfind(".tmp", 0), 0u) << before;
  } else {
    EXPECT_EQ(before, "");
  }
  file.commit();
  EXPECT_EQ(fileContents(target), "picture");
  EXPECT_EQ(entries(), "out.png ");
}

TEST_F(OutputFileTest, ReplacesAnOldFileWhole) {
  const fs::path target = folder / "out.png";
  // 28 bytes, replaced by 3: a write over the old file that did not cut it short would leave its
  // tail behind "new".
  writeFile(target, "old contents that are longer");
  EXPECT_EQ(attempt(target.string(), "new").kind, "written");
  EXPECT_EQ(fileContents(target), "new");
  EXPECT_EQ(entries(), "out.png ");
}

TEST_F(OutputFileTest, WithoutCommitNothingIsLeftAndAnOldFileStays) {
  const fs::path target = folder / "out.png";
  writeFile(target, "old");
  try {
    sys::OutputFile file(target.string());
    file.write("half a pic", 10);
    // Unwinding destroys `file` before the handler below is entered, so the checks after it see
    // what the destructor left without a commit.
    throw std::runtime_error("renderer failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(fileContents(target), "old");
  EXPECT_EQ(entries(), "out.png ");
}

TEST_F(OutputFileTest, WritesInPiecesAsOneFile) {
  const fs::path target = folder / "scene.gltf";
  sys::OutputFile file(target.string());
  file.write("{", 1);
  // A piece of no bytes between two others must neither fail nor end the file.
  file.write("", 0);
  file.write("}", 1);
  file.commit();
  EXPECT_EQ(fileContents(target), "{}");
  EXPECT_EQ(entries(), "scene.gltf ");
}

// As a video container writes: the body, then back to fill in its header,
// and a second pass that reads what was written.
TEST_F(OutputFileTest, AWriterMayGoBackOverAndReadWhatItWrote) {
  const fs::path target = folder / "flight.mp4";
  sys::OutputFile file(target.string());
  file.write("head....body", 12);
  // Bytes 4 to 7 are the four dots, which "SIZE" then covers exactly; the body from byte 8 on must
  // stay as it was.
  file.seek(4);
  file.write("SIZE", 4);
  char read[16] = {};
  // Asks for 16 bytes where the 12-byte file has only 8 left from offset 4: a short count is the
  // answer at the end of the file, not an error. From offset 12, the very end, the count is 0.
  EXPECT_EQ(file.readAt(read, sizeof read, 4), 8u);
  EXPECT_EQ(std::string(read, 8), "SIZEbody");
  EXPECT_EQ(file.readAt(read, sizeof read, 12), 0u);
  // The last write ended at byte 8, so without this step "tail" would land on "body" instead of
  // after it.
  file.seek(12);
  file.write("tail", 4);
  EXPECT_FALSE(fs::exists(target));
  file.commit();
  EXPECT_EQ(fileContents(target), "headSIZEbodytail");
}

TEST_F(OutputFileTest, NothingWrittenIsAnEmptyFile) {
  const fs::path target = folder / "empty.gltf";
  sys::OutputFile file(target.string());
  // Committed without a single write: the file must still appear, with size 0.
  file.commit();
  EXPECT_TRUE(fs::is_regular_file(target));
  EXPECT_EQ(fs::file_size(target), 0u);
  EXPECT_EQ(entries(), "empty.gltf ");
}

TEST_F(OutputFileTest, ANewFileHasTheUsualPermissions) {
  for (mode_t umask : {022, 077, 002}) {
    // The umask belongs to the whole process, so it is put back right after the attempt, before
    // any check can report a failure.
    const mode_t old = ::umask(umask);
    // The number is printed in decimal, so 022 gives "out-18.png"; it only has to differ from
    // round to round, so that each file is new.
    const fs::path target = folder / ("out-" + std::to_string(umask) + ".png");
    const Outcome outcome = attempt(target.string(), "x");
    ::umask(old);
    EXPECT_EQ(outcome.kind, "written") << outcome.message;
    // What open() with mode 0666 would give: 0644 under 022, 0600 under 077 and 0664 under 002.
    EXPECT_EQ(modeOf(target) & 07777, 0666 & ~umask) << "umask " << umask;
  }
}

TEST_F(OutputFileTest, AReplacedFileKeepsItsPermissionBitsAndOwner) {
  // A umask that takes bits away: a replacement merely created with 0666 would come out as 0644,
  // so the 0666 and 0755 rounds pass only if the old bits are set on the new file explicitly.
  const mode_t old = ::umask(022);
  for (mode_t mode : {0600, 0640, 0604, 0755, 0666, 0200}) {
    const fs::path target = folder / ("kept-" + std::to_string(mode) + ".png");
    writeFile(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    // Root may give the file away, and must give it back as it was.
    if (isRoot()) {
      // An owner other than the writer, so that a new file simply left as root's would be noticed.
      // Without root the file is the test's own from the start, and the checks below expect that.
      ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    }
    const Outcome outcome = attempt(target.string(), "new");
    EXPECT_EQ(outcome.kind, "written") << outcome.message;
    EXPECT_EQ(fileContents(target), "new");
    EXPECT_EQ(modeOf(target) & 07777, mode) << std::oct << mode;
    struct stat status;
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, isRoot() ? 65534u : ::geteuid());
    EXPECT_EQ(status.st_gid, isRoot() ? 65534u : ::getegid());
  }
  ::umask(old);
}

TEST_F(OutputFileTest, OtherHardLinksKeepTheOldContents) {
  if (Plain) GTEST_SKIP() << "the filesystem has no hard links";
  const fs::path target = folder / "out.png";
  writeFile(target, "old");
  // Two names for one inode. Writing into the old file would change what both show; putting a new
  // file at the target's name changes that one alone.
  fs::create_hard_link(target, folder / "other-name.png");
  EXPECT_EQ(attempt(target.string(), "new").kind, "written");
  EXPECT_EQ(fileContents(target), "new");
  EXPECT_EQ(fileContents(folder / "other-name.png"), "old");
}

TEST_F(OutputFileTest, AnyNameTheFilesystemTakesWorks) {
  // 255 bytes, the longest name ext4 and tmpfs take; new, then replaced.
  const std::string name = std::string(251, 'n') + ".png";
  // 251 letters and the 4 of ".png" make 255 bytes, so a temporary name built by adding to the
  // target's own name would be too long here.
  const fs::path target = folder / name;
  // The first round creates the file and the second replaces it, since the two may put the name in
  // place in different ways.
  for (const char* bytes : {"first", "second"}) {
    const Outcome outcome = attempt(target.string(), bytes);
    EXPECT_EQ(outcome.kind, "written") << outcome.message;
    EXPECT_EQ(fileContents(target), bytes);
  }
  EXPECT_EQ(entries(), name + " ");
}

// A symbolic link is followed, the file it names replaced in its own folder.
struct LinkCase {
  const char* name;
  const char* linkTarget;   // as stored in the link "pictures/link.png"
  const char* namedFile;    // the file that must receive the bytes
  // False only for the dangling link: its file is created by the write, so the listing of "store"
  // gains a name.
  bool namedFileExists;
};

// A relative link is resolved from the folder it lies in, here "pictures", not from the working
// directory: "../store/real.png" is store/real.png. In the chain each link is resolved from its
// own folder, so the last step, "real.png", is the one in "store" although pictures has a file of
// that name too.
const LinkCase LinkCases[] = {
    {"besideIt", "real.png", "pictures/real.png", true},
    {"otherFolder", "../store/real.png", "store/real.png", true},
    {"chain", "chain.png", "store/real.png", true},
    {"dangling", "../store/new.png", "store/new.png", false},
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages;
// otherwise it would print the struct's raw bytes.
void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class SymbolicLinks : public OutputFileTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SymbolicLinks, AreFollowedAndKept) {
  const LinkCase& c = GetParam();
  fs::create_directories(folder / "pictures");
  fs::create_directories(folder / "store");
  writeFile(folder / "pictures/real.png", "old");
  writeFile(folder / "store/real.png", "old");
  // pictures/chain.png -> /abs/store/link2.png -> real.png (in store)
  fs::create_symlink(folder / "store/link2.png", folder / "pictures/chain.png");
  fs::create_symlink("real.png", folder / "store/link2.png");
  const fs::path link = folder / "pictures/link.png";
  fs::create_symlink(c.linkTarget, link);
  // Taken once all the links are made, so the two listings differ afterwards only by what the
  // write itself did.
  const std::string picturesBefore = entries(folder / "pictures");
  const std::string storeBefore = entries(folder / "store");

  const Outcome outcome = attempt(link.string(), "new");
  EXPECT_EQ(outcome.kind, "written") << outcome.message;
  EXPECT_EQ(fileContents(folder / c.namedFile), "new");
  EXPECT_TRUE(fs::is_symlink(link));
  // The link must hold the same text as before, not an equivalent path: one made anew from the
  // resolved name would fail here.
  EXPECT_EQ(fs::read_symlink(link), c.linkTarget);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / c.namedFile)));
  // Nothing else changed, in either folder.
  EXPECT_EQ(entries(folder / "pictures"), picturesBefore);
  // The names come sorted, so the new file stands between the two that were there.
  const std::string storeAfter = c.namedFileExists ? storeBefore : "link2.png new.png real.png ";
  EXPECT_EQ(entries(folder / "store"), storeAfter);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Kinds, SymbolicLinks, ::testing::ValuesIn(LinkCases),
                         [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

// Builds one target of each refused kind in the folder, tries them all, and then checks that the
// folder and what was in it are unchanged.
TEST_F(OutputFileTest, TargetsThatAreNotRegularWritableFilesAreRefusedUntouched) {
  fs::create_directory(folder / "sub");
  ::mkfifo((folder / "fifo").c_str(), 0666);
  writeFile(folder / "read-only.png", "old");
  ::chmod((folder / "read-only.png").c_str(), 0444);
  // The two links name each other, so following either never ends. The first is made while its
  // target does not exist yet, which a symbolic link allows.
  fs::create_symlink("loop-b", folder / "loop-a");
  fs::create_symlink("loop-a", folder / "loop-b");
  fs::create_symlink("sub", folder / "link-to-folder");
  fs::create_symlink("../no-such-folder/x.png", folder / "dangling-nowhere");
  const int unix = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (folder / "socket").string();
  // Strictly less, because strcpy below also writes the terminating zero into this fixed array.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  // Binding is what creates the socket's file in the folder; nothing needs to listen on it.
  ASSERT_EQ(::bind(unix, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Root has a device of its own to offer (the same as /dev/null);
  // anyone may point a link at /dev/null.
  if (isRoot()) {
    ASSERT_EQ(::mknod((folder / "device").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  } else {
    fs::create_symlink("/dev/null", folder / "device");
  }
  const std::string before = entries();

  auto path = [&](const char* name) { return (folder / name).string(); };
  // The message is expected to quote the path just as it was given, a trailing slash included.
  // Such a slash asks for a folder even where nothing exists, as with "new/".
  struct Case {
    std::string path;
    std::string reason;
  } cases[] = {
      {path("sub"), "it is a folder"},
      {path("sub") + "/", "it is a folder"},
      {path("new") + "/", "it is a folder"},
      {path("link-to-folder"), "it is a folder"},
      {path("fifo"), "it is a FIFO"},
      {path("socket"), "it is a socket"},
      {path("device"), "it is a device"},
      {path("read-only.png"), "the file is read-only"},
      {path("loop-a"), "Too many levels of symbolic links"},
      {path("dangling-nowhere"), "No such file or directory"},
      {path("no-such-folder") + "/out.png", "No such file or directory"},
      {path("read-only.png") + "/out.png", "Not a directory"},
      {"", "the path is empty"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = attempt(c.path, "new");
    EXPECT_EQ(outcome.kind, "refused") << c.path;
    EXPECT_EQ(outcome.message, "cannot write '" + c.path + "': " + c.reason);
    // A good name in the same folder is still accepted after each refusal, so the refusals come
    // from the targets and not from the folder.
    EXPECT_NO_THROW(sys::checkOutputTarget(path("new.png")));
  }
  ::close(unix);
  EXPECT_EQ(entries(), before);
  EXPECT_TRUE(fs::is_empty(folder / "sub"));
  EXPECT_EQ(fileContents(folder / "read-only.png"), "old");
  EXPECT_TRUE(fs::is_fifo(folder / "fifo"));
  // This follows a link, so it holds for root's own device as well as for the link to /dev/null.
  EXPECT_TRUE(fs::is_character_file(folder / "device"));
}

TEST_F(OutputFileTest, AFileThisProcessMayNotWriteIsRefused) {
  if (!isRoot()) GTEST_SKIP() << "needs root, to become another user";
  // The file is 0644 and the folder 0777, so another user could replace the file by a rename. The
  // refusal must therefore come from looking at the file's own permissions.
  writeFile(folder / "theirs.png", "old");
  ::chmod((folder / "theirs.png").c_str(), 0644);
  ::chmod(folder.c_str(), 0777);
  const std::string path = (folder / "theirs.png").string();
  // Root that becomes another user with setuid cannot go back, so this happens in a child. A check
  // that failed there would not reach this process's results, so the outcome comes back as a
  // string and is compared here.
  const std::string result = inChild([&] {
    // The group goes first: once the user is no longer root, the process may not change its group.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) return std::string("cannot become nobody");
    const Outcome outcome = attempt(path, "new");
    return outcome.kind + ": " + outcome.message;
  });
  EXPECT_EQ(result, "refused: cannot write '" + path + "': Permission denied");
  EXPECT_EQ(fileContents(path), "old");
}

// A file the shell's `>` could write into, but that cannot be replaced
// where it is: refused before anything is written, the file untouched.
struct UnreplaceableCase {
  const char* name;
  // Attributes set on the file itself, 0 for none; folderFlags are those of the folder it lies in.
  int fileFlags;
  int folderFlags;
  const char* reason;
};

const UnreplaceableCase UnreplaceableCases[] = {
    {"appendOnlyFile", FS_APPEND_FL, 0, "the file is append-only"},
    {"immutableFile", FS_IMMUTABLE_FL, 0, "the file is immutable"},
    {"inAnAppendOnlyFolder", 0, FS_APPEND_FL, "the folder is append-only"},
};
void PrintTo(const UnreplaceableCase& c, std::ostream* out) { *out << c.name; }

class Unreplaceable : public OutputFileTest, public ::testing::WithParamInterface<UnreplaceableCase> {
 protected:
  // Takes the attributes off again while the folder still exists, since not even root can remove a
  // file that is immutable or append-only. It also runs after a skipped test, where `flagged` may
  // be empty and the folder "in" may never have been made.
  void TearDown() override {
    if (!flagged.empty()) test_support::setAppendAndImmutable(flagged, 0);
    test_support::setAppendAndImmutable(folder / "in", 0);
  }
  fs::path flagged;
};

TEST_P(Unreplaceable, IsRefusedBeforeTheWorkAndLeftAsItIs) {
  const UnreplaceableCase& c = GetParam();
  if (!isRoot()) GTEST_SKIP() << "needs root, to set a file's attributes";
  fs::create_directory(folder / "in");
  const fs::path target = folder / "in" / "out.png";
  writeFile(target, "old");
  ::chmod(target.c_str(), 0666);
  // Noted before the attributes are set, so that TearDown clears them however the test ends from
  // here on.
  flagged = target;
  std::string unavailable = test_support::setAppendAndImmutable(target, c.fileFlags);
  // An empty string means the attributes were set. The folder is only tried if the file's went
  // well, so the skip message gives the first reason.
  if (unavailable.empty()) unavailable = test_support::setAppendAndImmutable(folder / "in", c.folderFlags);
  if (!unavailable.empty()) GTEST_SKIP() << "the filesystem here has no such attribute: " << unavailable;
  const Outcome outcome = attempt(target.string(), "new");
  EXPECT_EQ(outcome.kind, "refused");
  EXPECT_EQ(outcome.message, "cannot write '" + target.string() + "': " + c.reason);
  EXPECT_EQ(fileContents(target), "old");
  EXPECT_EQ(entries(folder / "in"), "out.png ");
}

INSTANTIATE_TEST_SUITE_P(Kinds, Unreplaceable, ::testing::ValuesIn(UnreplaceableCases),
                         [](const ::testing::TestParamInfo<UnreplaceableCase>& info) { return info.param.name; });

TEST_F(OutputFileTest, AnotherUsersFileInAStickyFolderIsRefusedUnlessTheFolderIsOurs) {
  if (!isRoot()) GTEST_SKIP() << "needs root, to act as two users";
  // As `mkdir -m1777 d; touch d/r.glb; chmod 666 d/r.glb` by root, then
  // written by nobody: the file may be written into, not replaced.
  ::chmod(folder.c_str(), 01777);
  const fs::path theirs = folder / "theirs.glb";
  writeFile(theirs, "old");
  ::chmod(theirs.c_str(), 0666);
  // In a sticky folder a file may be renamed over or removed only by its owner, the folder's owner
  // or a privileged process. Nobody is none of these for root's file, though its mode 0666 lets
  // nobody write into it.
  const std::string result = inChild([&] {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) return std::string("cannot become nobody");
    const Outcome refused = attempt(theirs.string(), "new");
    // Its own file in the same folder it may replace.
    const Outcome own = attempt((folder / "own.glb").string(), "first");
    // The first write created the file as nobody's own; this one has to replace it, which the
    // sticky bit allows its owner.
    const Outcome again = attempt((folder / "own.glb").string(), "second");
    return refused.kind + ": " + refused.message + "; " + own.kind + ", " + again.kind;
  });
  EXPECT_EQ(result, "refused: cannot write '" + theirs.string() +
                        "': the folder is sticky and the file is another user's; written, written");
  EXPECT_EQ(fileContents(theirs), "old");
  EXPECT_EQ(fileContents(folder / "own.glb"), "second");
  // Root, who may remove anyone's file there, replaces it.
  EXPECT_EQ(attempt(theirs.string(), "new").kind, "written");
}

// What takes the target's name between the check and the end of the write:
// it is never replaced; the write fails and leaves it, and nothing else.
struct ChangeCase {
  const char* name;
  bool targetExisted;
  // Called after the bytes are written and before the commit, the moment at which another program
  // could take the name.
  std::function<void(const fs::path& target)> takeName;
  // Asked after the failed commit: whether what took the name is there unchanged.
  std::function<bool(const fs::path& target)> stillThere;
};

// Relative, so a link with this text leads to the file beside it in the test's folder.
const fs::path ElseWhere = "elsewhere.png";

void makeLink(const fs::path& target) { fs::create_symlink(ElseWhere, target); }
// The last condition matters as much as the first two: a commit that followed the new link would
// leave the link alone but put "new" into the file it names.
bool isTheLink(const fs::path& target) {
  return fs::is_symlink(target) && fs::read_symlink(target) == ElseWhere &&
         fileContents(target.parent_path() / ElseWhere) == "elsewhere";
}
void makeFifo(const fs::path& target) { ::mkfifo(target.c_str(), 0666); }
bool isTheFifo(const fs::path& target) { return fs::is_fifo(fs::symlink_status(target)); }
void makeOtherFile(const fs::path& target) { writeFile(target, "another"); }
bool isTheOtherFile(const fs::path& target) {
  return fs::is_regular_file(fs::symlink_status(target)) && fileContents(target) == "another";
}
void makeFolder(const fs::path& target) { fs::create_directory(target); }
bool isTheFolder(const fs::path& target) { return fs::is_directory(fs::symlink_status(target)); }

// The old file has to go first: a link, a FIFO or a folder cannot be made at a taken name, and
// writeFile would write into the old file instead of putting another in its place.
void replacing(const fs::path& target, void (*make)(const fs::path&)) {
  fs::remove(target);
  make(target);
}

const ChangeCase ChangeCases[] = {
    {"linkOverTheOldFile", true, [](const fs::path& t) { replacing(t, makeLink); }, isTheLink},
    {"fifoOverTheOldFile", true, [](const fs::path& t) { replacing(t, makeFifo); }, isTheFifo},
    {"otherFileOverTheOldFile", true, [](const fs::path& t) { replacing(t, makeOtherFile); }, isTheOtherFile},
    {"folderOverTheOldFile", true, [](const fs::path& t) { replacing(t, makeFolder); }, isTheFolder},
    {"linkAtAFreeName", false, makeLink, isTheLink},
    {"fifoAtAFreeName", false, makeFifo, isTheFifo},
    {"otherFileAtAFreeName", false, makeOtherFile, isTheOtherFile},
};
void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class NameChangedDuringTheWrite : public OutputFileTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(NameChangedDuringTheWrite, WhatTookItIsLeftAndTheWriteFails) {
  const ChangeCase& c = GetParam();
  const fs::path target = folder / "out.png";
  writeFile(folder / ElseWhere, "elsewhere");
  if (c.targetExisted) writeFile(target, "old");
  // Stays empty if the commit goes through, and then the comparison with the expected message
  // fails.
  std::string failure;
  try {
    sys::OutputFile file(target.string());
    file.write("new", 3);
    c.takeName(target);
    file.commit();
  } catch (const sys::WriteFailure& error) {
    failure = error.what();
  }
  EXPECT_EQ(failure, "cannot write '" + target.string() +
                         "': the name changed during the write; what took it is left as it is");
  EXPECT_TRUE(c.stillThere(target));
  // Only the two names the test knows: the temporary file is gone although the commit threw.
  EXPECT_EQ(entries(), "elsewhere.png out.png ");
}

INSTANTIATE_TEST_SUITE_P(Kinds, NameChangedDuringTheWrite, ::testing::ValuesIn(ChangeCases),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

TEST_F(OutputFileTest, AnOldFileRemovedDuringTheWriteLeavesTheNameFreeToTake) {
  const fs::path target = folder / "out.png";
  writeFile(target, "old");
  sys::OutputFile file(target.string());
  file.write("new", 3);
  // Unlike the cases above, nothing has taken the name, so there is nothing a commit could
  // destroy, and it must succeed.
  fs::remove(target);
  file.commit();
  EXPECT_EQ(fileContents(target), "new");
  EXPECT_EQ(entries(), "out.png ");
}

TEST_F(OutputFileTest, AFolderRemovedDuringTheWriteIsAWriteThatFailed) {
  fs::create_directory(folder / "sub");
  const fs::path target = folder / "sub" / "out.png";
  std::string failure;
  try {
    sys::OutputFile file(target.string());
    file.write("new", 3);
    // With a named temporary file this removes that file too, and the message must be the same in
    // both builds.
    fs::remove_all(folder / "sub");
    file.commit();
  } catch (const sys::WriteFailure& error) {
    failure = error.what();
  }
  EXPECT_EQ(failure, "cannot write '" + target.string() + "': the folder no longer exists");
  EXPECT_EQ(entries(), "");
}

// F12 in a folder removed under the demo: the kernel answers the temporary
// file with "Operation not permitted", which says nothing.
TEST_F(OutputFileTest, AFolderRemovedBeforeTheFileIsMadeIsSaidSo) {
  fs::create_directory(folder / "sub");
  // The working directory belongs to the whole process, and the other tests must not be left in a
  // folder that is gone.
  const std::string result = inChild([&] {
    // Linux lets a process remove the empty folder it stands in. The relative name below then
    // leads to a folder that can hold no new file.
    if (::chdir((folder / "sub").c_str()) != 0 || ::rmdir((folder / "sub").c_str()) != 0)
      return std::string("no removed folder");
    try {
      sys::OutputFile file("screenshot.png", sys::Existing::Keep);
    } catch (const sys::RefusedTarget& error) {
      return std::string(error.what());
    }
    // Reached only if the constructor did not throw; the failure must come there, before anything
    // is written.
    return std::string("made");
  });
  EXPECT_EQ(result, "cannot write 'screenshot.png': the folder no longer exists");
}

TEST_F(OutputFileTest, CheckingLeavesNothingBehind) {
  sys::checkOutputTarget((folder / "out.png").string());
  EXPECT_EQ(entries(), "");
}

TEST_F(OutputFileTest, AFileTooLargeIsAFailureThatLeavesTheOldFile) {
  const fs::path target = folder / "out.png";
  writeFile(target, "old");
  // A hard limit, once lowered, cannot be raised again without privilege, so it is set in a child.
  const std::string result = inChild([&] {
    // What `ulimit -f 4` does; the stop handlers ignore SIGXFSZ.
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    sys::installStopHandlers();
    // 10000 bytes against a limit of 4096: the write can begin but not finish, so a part of the
    // file has to be thrown away.
    const Outcome outcome = attempt(target.string(), std::string(10000, 'x'));
    return outcome.kind + ": " + outcome.message;
  });
  EXPECT_EQ(result, "failed: cannot write '" + target.string() + "': File too large");
  EXPECT_EQ(fileContents(target), "old");
  EXPECT_EQ(entries(), "out.png ");
}

// Runs on a filesystem small enough to fill at once, mounted inside the scratch folder; where that
// cannot be had, SetUp skips the test before its body runs.
class FullDisk : public OutputFileTest {
 protected:
  void SetUp() override {
    if (!small.unavailable().empty()) GTEST_SKIP() << small.unavailable();
    disk = small.path();
  }
  // A member of the derived class, so it is destroyed before the base's scratch folder, which
  // holds it.
  const test_support::SmallDisk small{folder / "disk", "size=64k,nr_inodes=64"};
  fs::path disk;
};

TEST_F(FullDisk, OutOfInodesIsAFullDiskToo) {
  // Every inode taken, by files of no size: the temporary file is the one
  // that finds none, before anything is written.
  for (int number = 0;; ++number) {
    const fs::path filler = disk / ("filler-" + std::to_string(number));
    // O_EXCL makes each success a new file, and so one more inode used; the loop ends at the first
    // refusal.
    const int descriptor = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (descriptor < 0) {
      // Any other error would mean that something else than the inodes stopped the loop, and the
      // test would prove nothing.
      ASSERT_EQ(errno, ENOSPC) << std::strerror(errno);
      break;
    }
    ::close(descriptor);
  }
  // A name that already exists, so the folder needs no new entry: the one thing lacking is an
  // inode for the temporary file.
  const fs::path target = disk / "filler-0";
  const Outcome outcome = attempt(target.string(), "new");
  EXPECT_EQ(outcome.kind, "failed");
  EXPECT_EQ(outcome.message, "cannot write '" + target.string() + "': No space left on device");
  EXPECT_EQ(fileContents(target), "");
}

TEST_F(FullDisk, SaysSoKeepsTheOldFileAndLeavesNothing) {
  const fs::path target = disk / "out.png";
  writeFile(target, "old");
  // 200000 bytes cannot fit into 64k (65536), so the write runs out of space part of the way
  // through.
  const Outcome outcome = attempt(target.string(), std::string(200000, 'x'));
  EXPECT_EQ(outcome.kind, "failed");
  EXPECT_EQ(outcome.message, "cannot write '" + target.string() + "': No space left on device");
  EXPECT_EQ(fileContents(target), "old");
  EXPECT_EQ(entries(disk), "out.png ");
  // The space is free again: what fits is written.
  EXPECT_EQ(attempt(target.string(), std::string(40000, 'y')).kind, "written");
  // 40000 bytes fit into 65536 beside the small old file, but only if the failed attempt's data
  // has been given back.
  EXPECT_EQ(fs::file_size(target), 40000u);
}

}  // namespace
