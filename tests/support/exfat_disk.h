#pragma once
// A filesystem whose names are not any bytes: exFAT, through Debian's FUSE
// driver (exfat-fuse), on a loop device over an image in a small tmpfs,
// mounted in a mount namespace of the process's own (see small_disk.h) and
// gone with it however it ends (the driver dies with this process, and the
// loop device is freed with its last user).
//
//   test_support::ExfatDisk disk(folder / "exfat");
//   if (!disk.unavailable().empty()) GTEST_SKIP() << disk.unavailable();
//   ... disk.path() / "a:b.png" ...
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "support/process.h"
#include "support/small_disk.h"

namespace test_support {

class ExfatDisk {
 public:
  explicit ExfatDisk(const std::filesystem::path& where);
  ~ExfatDisk();
  ExfatDisk(const ExfatDisk&) = delete;
  ExfatDisk& operator=(const ExfatDisk&) = delete;

  // "" once mounted, or why it cannot be, for the test to skip with.
  const std::string& unavailable() const { return why; }
  // The exFAT folder.
  const std::filesystem::path& path() const { return mountPoint; }

 private:
  std::string mount();

  SmallDisk holder;
  std::filesystem::path mountPoint;
  int loop = -1;
  std::optional<Process> driver;
  std::string why;
};

}  // namespace test_support
