#pragma once
// Files for tests: a scratch folder that goes with everything in it, a
// whole file read byte for byte, the names in a folder, and a file's
// attributes.
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.
class ScratchFolder {
 public:
  // The folder's name starts with `prefix`. Throws std::runtime_error when
  // it cannot be made.
  explicit ScratchFolder(const std::string& prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return folder; }

 private:
  std::filesystem::path folder;
};

// The whole file, byte for byte; empty when it cannot be read.
std::string fileContents(const std::filesystem::path& path);

// The names of what a folder holds (not what its folders hold), sorted.
std::vector<std::string> namesIn(const std::filesystem::path& folder);

// Gives a file or folder exactly these of the append-only and immutable
// attributes (FS_APPEND_FL, FS_IMMUTABLE_FL of <linux/fs.h>; 0 for none),
// as chattr does. Returns "" or why not: it needs root, and a filesystem
// that has them.
std::string setAppendAndImmutable(const std::filesystem::path& path, int flags);

}  // namespace test_support
