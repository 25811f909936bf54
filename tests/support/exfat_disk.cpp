#include "support/exfat_disk.h"

#include <fcntl.h>
#include <linux/loop.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace test_support {
namespace {

const char* const MakeFilesystem = "/usr/sbin/mkfs.exfat";
const char* const FuseDriver = "/usr/sbin/mount.exfat-fuse";
const char* const Setpriv = "/usr/bin/setpriv";
// Room for an exported city (13 MB).
constexpr off_t ImageBytes = 32 * 1024 * 1024;
// Watchdogs, not measurements: the driver mounts in well under a second.
constexpr std::chrono::seconds MountLimit{60};
constexpr int LoopAttempts = 10;

std::string failure(const std::string& what) { return what + ": " + std::strerror(errno); }

bool isFuseMount(const std::filesystem::path& path) {
  struct statfs filesystem;
  return ::statfs(path.c_str(), &filesystem) == 0 &&
         static_cast<unsigned long>(filesystem.f_type) == FUSE_SUPER_MAGIC;
}

// A free loop device over `image`, freed by the kernel once its last user
// (this process, the driver) has closed it; -1 and `why` when none.
int attachLoop(const std::filesystem::path& image, std::string& why) {
  const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
  if (control < 0) {
    why = failure("no loop devices (/dev/loop-control)");
    return -1;
  }
  const int backing = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
  int loop = -1;
  for (int attempt = 0; attempt < LoopAttempts && loop < 0 && backing >= 0; ++attempt) {
    const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
    if (number < 0) break;
    loop = ::open(("/dev/loop" + std::to_string(number)).c_str(), O_RDWR | O_CLOEXEC);
    loop_config config{};
    config.fd = static_cast<uint32_t>(backing);
    config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
    // Taken by another process between the two calls: the next one.
    if (loop >= 0 && ::ioctl(loop, LOOP_CONFIGURE, &config) != 0) {
      ::close(loop);
      loop = -1;
    }
  }
  if (loop < 0) why = failure("no free loop device");
  if (backing >= 0) ::close(backing);
  ::close(control);
  return loop;
}

}  // namespace

ExfatDisk::ExfatDisk(const std::filesystem::path& where)
    : holder(where, "size=40m"), mountPoint(where / "exfat") {
  why = holder.unavailable().empty() ? mount() : holder.unavailable();
}

std::string ExfatDisk::mount() {
  if (::access(MakeFilesystem, X_OK) != 0 || ::access(FuseDriver, X_OK) != 0)
    return "exFAT's tools are not installed (Debian: exfatprogs, exfat-fuse)";
  if (::access("/dev/fuse", R_OK | W_OK) != 0) return failure("no FUSE (/dev/fuse)");
  const std::filesystem::path image = holder.path() / "exfat.img";
  const int file = ::open(image.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (file < 0 || ::ftruncate(file, ImageBytes) != 0) return failure("cannot make " + image.string());
  ::close(file);
  const ProcessRun made = runToEnd(Command{MakeFilesystem, {image.string()}});
  if (!made.exited || made.exitCode != 0) return "mkfs.exfat failed: " + made.out + made.err;
  loop = attachLoop(image, why);
  if (loop < 0) return why;
  std::filesystem::create_directory(mountPoint);
  char device[64];
  std::snprintf(device, sizeof device, "/proc/self/fd/%d", loop);
  // In the foreground (-d, whose lines go to its captured output), so that
  // it dies with this process.
  driver.emplace(Command{Setpriv,
                         {"--pdeathsig", "KILL", FuseDriver, "-d",
                          std::filesystem::read_symlink(device).string(), mountPoint.string()}});
  const auto deadline = std::chrono::steady_clock::now() + MountLimit;
  while (!isFuseMount(mountPoint)) {
    if (!driver->running() || std::chrono::steady_clock::now() > deadline)
      return "exfat-fuse did not mount " + mountPoint.string() + ": " + driver->standardError();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return "";
}

ExfatDisk::~ExfatDisk() {
  if (isFuseMount(mountPoint)) ::umount2(mountPoint.c_str(), MNT_DETACH);
  driver.reset();
  if (loop >= 0) ::close(loop);
}

}  // namespace test_support
