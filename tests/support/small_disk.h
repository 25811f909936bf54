#pragma once
// A full disk on demand: a tmpfs of 64 KiB that only this process (and the
// programs it starts) sees, and that goes with it however it ends.
#include <filesystem>
#include <string>

namespace test_support {

// Mounts the small tmpfs on `where` (made if missing) in a mount namespace
// of the process's own. Returns "" or why it cannot (no root, no mount
// namespace), for the test to skip with. `options` are the tmpfs's own (a
// count of inodes, "nr_inodes=N", for a disk that runs out of those).
std::string mountSmallDisk(const std::filesystem::path& where, const std::string& options = "size=64k");

}  // namespace test_support
