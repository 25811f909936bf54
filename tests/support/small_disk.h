#pragma once
// A full disk on demand: a tmpfs of 64 KiB that only this process (and the
// programs it starts) sees, and that goes with it however it ends.
#include <filesystem>
#include <string>

namespace test_support {

// The small tmpfs mounted on `where` (made if missing) in a mount namespace
// of the process's own, for as long as the object lives; then unmounted, so
// that the scratch folder it is in can be removed whole.
//
//   test_support::SmallDisk disk(folder / "disk");
//   if (!disk.unavailable().empty()) GTEST_SKIP() << disk.unavailable();
class SmallDisk {
 public:
  // `options` are the tmpfs's own (a count of inodes, "nr_inodes=N", for a
  // disk that runs out of those).
  explicit SmallDisk(std::filesystem::path where, const std::string& options = "size=64k");
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  // "" once mounted, or why it cannot be (no root, no mount namespace), for
  // the test to skip with.
  const std::string& unavailable() const { return why; }
  const std::filesystem::path& path() const { return where; }

 private:
  std::filesystem::path where;
  std::string why;
};

}  // namespace test_support
