/*
 * Small file helpers for tests, built on the standard filesystem library except where Linux calls
 * are needed: a unique folder name and the inode attributes.
 */
#include "support/files.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace test_support {

ScratchFolder::ScratchFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the XXXXXX in place, so the pattern holds the real folder name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder " + pattern);
  folder = pattern;
}

ScratchFolder::~ScratchFolder() {
  // With an error code remove_all reports failure without throwing, which a destructor must not
  // do.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

std::string fileContents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // A directory iterator gives entries in no set order; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

std::string setAppendAndImmutable(const std::filesystem::path& path, int flags) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return std::strerror(errno);
  int old = 0;
  std::string failure;
  if (ioctl(descriptor, FS_IOC_GETFLAGS, &old) != 0) {
    failure = std::strerror(errno);
  } else {
    // Both attributes are cleared before the wanted ones are set, and the file's other flags are
    // written back as they were.
    int updated = (old & ~(FS_APPEND_FL | FS_IMMUTABLE_FL)) | flags;
    if (ioctl(descriptor, FS_IOC_SETFLAGS, &updated) != 0) failure = std::strerror(errno);
  }
  close(descriptor);
  return failure;
}

}  // namespace test_support
