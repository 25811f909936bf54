#include "support/small_disk.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace test_support {
namespace {

std::string failure(const std::string& what) { return what + ": " + std::strerror(errno); }

// A child left in the first namespace that undoes the bind there as soon as
// the test process ends, however it ends: it waits for the end of a pipe
// whose writing end only the test process holds.
pid_t unbindWhenThisProcessEnds(const std::filesystem::path& where, int& writingEnd) {
  int ends[2];
  if (::pipe(ends) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    // Holding none of the test's descriptors, it keeps no pipe of theirs open.
    if (ends[0] > 0) ::close_range(0, ends[0] - 1, 0);
    ::close_range(ends[0] + 1, ~0U, 0);
    char byte;
    while (::read(ends[0], &byte, 1) < 0 && errno == EINTR) {
    }
    ::umount2(where.c_str(), MNT_DETACH);
    ::_exit(0);
  }
  ::close(ends[0]);
  writingEnd = ends[1];
  return child;
}

// Mounts made below `where` must reach no other process. A new namespace's
// mounts still pass theirs on to the namespace they were copied from when
// those are shared, and `/` cannot be made private where the root is no
// mount point (a chroot). So `where` is first bound onto itself and that
// bind made private: the copy the new namespace gets passes nothing on.
std::string enterNamespaceWithPrivate(const std::filesystem::path& where) {
  if (::mount(where.c_str(), where.c_str(), nullptr, MS_BIND, nullptr) != 0)
    return failure("cannot bind " + where.string() + " onto itself");
  int writingEnd = -1;
  if (::mount(nullptr, where.c_str(), nullptr, MS_PRIVATE, nullptr) != 0 ||
      unbindWhenThisProcessEnds(where, writingEnd) < 0) {
    const std::string why = failure("cannot make the bind of " + where.string() + " private");
    ::umount2(where.c_str(), MNT_DETACH);
    return why;
  }
  if (::unshare(CLONE_NEWNS) != 0) {
    const std::string why = failure("no mount namespace");
    ::close(writingEnd);
    return why;
  }
  return "";
}

std::string mountSmallDisk(const std::filesystem::path& where, const std::string& options) {
  if (::geteuid() != 0) return "needs root, to mount a small tmpfs";
  std::filesystem::create_directories(where);
  const std::string unavailable = enterNamespaceWithPrivate(where);
  if (!unavailable.empty()) return unavailable;
  if (::mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) != 0) return failure("cannot mount a tmpfs");
  return "";
}

}  // namespace

SmallDisk::SmallDisk(std::filesystem::path where, const std::string& options)
    : where(std::move(where)), why(mountSmallDisk(this->where, options)) {}

// The tmpfs and the private bind beneath it, in this namespace: a folder
// that is a mount point here cannot be removed, and would be left behind.
// (The first namespace's bind goes with the folder.)
SmallDisk::~SmallDisk() {
  while (::umount2(where.c_str(), MNT_DETACH) == 0) {
  }
}

}  // namespace test_support
