/*
 * Checks writing through a temporary file that takes the target's name only on commit, and the
 * separate check that a path can be written. Each test works in a scratch folder of its own, since
 * gtest builds a new fixture for each. Several tests list the folder afterwards to show that no
 * temporary file is left.
 */
#include "common/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "common/arguments.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  // Each name is followed by a space, so an empty folder gives "". Directory order is unspecified,
  // so a comparison is only dependable with at most one entry.
  std::string entries() const {
    std::string names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      names += entry.path().filename().string() + " ";
    }
    return names;
  }

  // folder is initialised from scratch, and members are built in declaration order, so scratch
  // must come first.
  test_support::ScratchFolder scratch{"atomic-file"};
  const fs::path& folder = scratch.path();
};

TEST_F(AtomicFileTest, TheNameAppearsOnlyOnCommitWithEverythingWritten) {
  fs::path target = folder / "out.png";
  tool::AtomicFile file(target.string());
  std::fputs("picture", file.stream());
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(fs::exists(file.temporaryPath()));
  EXPECT_EQ(fs::path(file.temporaryPath()).parent_path(), folder);
  file.commit();
  EXPECT_EQ(test_support::fileContents(target), "picture");
  EXPECT_EQ(entries(), "out.png ");
}

TEST_F(AtomicFileTest, ReplacesAnOldFileWhole) {
  fs::path target = folder / "out.png";
  // The stream is a temporary object, so the file is written and closed by the end of this
  // statement. Its text is longer than the new one, so overwriting without truncating would show
  // as a leftover tail.
  std::ofstream(target) << "old contents that are longer";
  tool::AtomicFile file(target.string());
  std::fputs("new", file.stream());
  file.commit();
  EXPECT_EQ(test_support::fileContents(target), "new");
}

TEST_F(AtomicFileTest, WithoutCommitNothingIsLeftAndAnOldFileStays) {
  fs::path target = folder / "out.png";
  std::ofstream(target) << "old";
  try {
    tool::AtomicFile file(target.string());
    std::fputs("half a pic", file.stream());
    // Unwinding destroys file before the handler is entered, so the checks below see what its
    // destructor left.
    throw std::runtime_error("renderer failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(test_support::fileContents(target), "old");
  EXPECT_EQ(entries(), "out.png ");
}

TEST_F(AtomicFileTest, AWriterByNameFillsTheTemporaryPath) {
  fs::path target = folder / "scene.gltf";
  tool::AtomicFile file(target.string());
  // The temporary file is opened a second time by name and stream() is not used; commit must keep
  // these bytes.
  std::ofstream(file.temporaryPath()) << "{}";
  file.commit();
  EXPECT_EQ(test_support::fileContents(target), "{}");
  EXPECT_EQ(entries(), "scene.gltf ");
}

TEST_F(AtomicFileTest, FinishedFileHasTheUsualPermissions) {
  // The umask belongs to the whole process, so it is fixed for the test and put back after the
  // commit. With 022, a mode of 0666 becomes 0644.
  mode_t old = ::umask(022);
  fs::path target = folder / "out.png";
  tool::AtomicFile file(target.string());
  file.commit();
  ::umask(old);
  struct stat status;
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST_F(AtomicFileTest, PathsThatCannotBeWrittenAreUsageErrorsLeavingNothing) {
  fs::create_directory(folder / "sub");
  const std::string missing = (folder / "no-such-folder" / "out.png").string();
  const std::string aFolder = (folder / "sub").string();
  const std::string trailingSlash = (folder / "new").string() + "/";
  struct Case {
    std::string path;
    std::string message;
  } cases[] = {
      {missing, "cannot write '" + missing + "': No such file or directory"},
      {aFolder, "cannot write '" + aFolder + "': it is a folder"},
      {trailingSlash, "cannot write '" + trailingSlash + "': it is a folder"},
      {"", "cannot write '': the path is empty"},
  };
  for (const Case& c : cases) {
    try {
      tool::checkWritable(c.path);
      ADD_FAILURE() << c.path << " was taken";
    } catch (const tool::UsageError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
  // The test made sub itself; an entry for no-such-folder or new would mean the check had created
  // something.
  EXPECT_EQ(entries(), "sub ");
  EXPECT_TRUE(fs::is_empty(folder / "sub"));
}

TEST_F(AtomicFileTest, CheckingLeavesNothingBehind) {
  tool::checkWritable((folder / "out.png").string());
  EXPECT_EQ(entries(), "");
}

}  // namespace
