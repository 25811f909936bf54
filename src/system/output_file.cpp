#include "system/output_file.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/magic.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <vector>

#include "cli/printable.h"
#include "system/capabilities.h"
#include "system/standard_output.h"
#include "system/stop_signals.h"

namespace sys {
namespace {

// As many links as the kernel itself follows in one path.
constexpr int MaxLinkHops = 40;
// The temporary name: short, so that it fits wherever the target's name does.
const char TemporaryPrefix[] = "/.tmp";
constexpr int TemporaryRandomChars = 6;
constexpr int TemporaryNameAttempts = 100;
const char NameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr mode_t NewFileMode = 0666;    // less the umask, as for any new file
constexpr mode_t PrivateMode = 0600;    // until the old file's mode is copied
constexpr mode_t PermissionBits = 07777;
constexpr mode_t AnyWriteBit = 0222;

std::string folderOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string cannotWrite(const std::string& path, const std::string& reason) {
  return "cannot write " + cli::quoted(path) + ": " + reason;
}

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
  if (S_ISFIFO(mode)) return "it is a FIFO";
  if (S_ISSOCK(mode)) return "it is a socket";
  return "it is not a regular file";
}

// What a link names, taken relative to the folder the link lies in.
std::string followLink(const std::string& link, int& error) {
  std::vector<char> buffer(PATH_MAX + 1);
  const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
  if (length < 0 || static_cast<size_t>(length) >= buffer.size()) {
    error = length < 0 ? errno : ENAMETOOLONG;
    return {};
  }
  const std::string named(buffer.data(), static_cast<size_t>(length));
  if (named[0] == '/') return named;
  return folderOf(link) + "/" + named;
}

// Six characters from the kernel's random source, or, without it, from the
// clock and a count; only uniqueness matters, and O_EXCL or EEXIST checks it.
std::string randomSuffix() {
  static unsigned counter = 0;
  unsigned char bytes[TemporaryRandomChars];
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned long mixed = static_cast<unsigned long>(now.tv_nsec) ^ (++counter * 2654435761u) ^
                          static_cast<unsigned long>(::getpid());
    for (unsigned char& byte : bytes) {
      byte = static_cast<unsigned char>(mixed);
      mixed = mixed >> 8 | mixed << 56;
    }
  }
  std::string suffix;
  for (unsigned char byte : bytes) suffix += NameCharacters[byte % (sizeof NameCharacters - 1)];
  return suffix;
}

std::string temporaryNameIn(const std::string& folder) {
  return folder + TemporaryPrefix + randomSuffix();
}

bool lacksUnnamedFiles(int error) {
  // EISDIR: a kernel that predates O_TMPFILE takes it as O_DIRECTORY.
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Gives the open unnamed file a name; returns 0 or the errno.
int linkUnnamed(int descriptor, const std::string& name) {
  char procPath[64];
  std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", descriptor);
  if (::linkat(AT_FDCWD, procPath, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  int error = errno;
  // Without /proc, the same by descriptor (which needs CAP_DAC_READ_SEARCH).
  if (error == ENOENT && ::access("/proc/self/fd", F_OK) != 0) {
    if (::linkat(descriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    error = errno;
  }
  return error;
}

// Errors of making the temporary file that are the disk's, not the
// target's: the output cannot be written, as a full disk later would say.
bool isWriteFailure(int error) { return error == ENOSPC || error == EDQUOT || error == EIO; }

// renameat2's flags are the filesystem's to take or not (FUSE, NFS).
bool lacksRenameFlags(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

uint64_t attributesOf(const std::string& path) {
  struct statx status;
  if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE, &status) != 0) return 0;
  return status.stx_attributes & status.stx_attributes_mask;
}

// Why an existing file, which may be written into, still cannot be replaced
// where it is; "" when it can. Replacing renames over it in its folder.
std::string whyNotReplaceable(const std::string& file, const struct stat& fileStatus,
                              const std::string& folder) {
  const uint64_t fileAttributes = attributesOf(file);
  // A file mounted over the name (mount --bind) cannot be renamed over:
  // EBUSY, found only once the work is done.
  if (fileAttributes & STATX_ATTR_MOUNT_ROOT) return "it is a mount point";
  if (fileAttributes & STATX_ATTR_IMMUTABLE) return "the file is immutable";
  if (fileAttributes & STATX_ATTR_APPEND) return "the file is append-only";
  const uint64_t folderAttributes = attributesOf(folder);
  if (folderAttributes & STATX_ATTR_IMMUTABLE) return "the folder is immutable";
  if (folderAttributes & STATX_ATTR_APPEND) return "the folder is append-only";
  struct stat folderStatus;
  if (::stat(folder.c_str(), &folderStatus) != 0) return std::strerror(errno);
  const uid_t user = ::geteuid();
  const bool othersFile = fileStatus.st_uid != user && folderStatus.st_uid != user;
  if ((folderStatus.st_mode & S_ISVTX) != 0 && othersFile && !hasCapability(CAP_FOWNER)) {
    return "the folder is sticky and the file is another user's";
  }
  return "";
}

// Filesystems that take any name without '/' of up to 255 bytes. Others
// (vfat, exFAT, NTFS, FUSE, network ones) may refuse ':', '?', '*', '<',
// '\\' and the like, and only as the finished file is given the name.
bool takesEveryName(const std::string& folder) {
  struct statfs filesystem;
  if (::statfs(folder.c_str(), &filesystem) != 0) return false;
  switch (static_cast<unsigned long>(filesystem.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case TMPFS_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
    case RAMFS_MAGIC:
    case F2FS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

// A folder that was there and has been removed: one the process still has
// (its current folder) has no links left; one seen before is not found.
bool isRemoved(const std::string& folder, bool seenBefore) {
  struct stat status;
  if (::stat(folder.c_str(), &status) != 0) return seenBefore && errno == ENOENT;
  return status.st_nlink == 0;
}

}  // namespace

OutputFile::OutputFile(const std::string& path, Existing existing)
    : given(path), target(path), existing(existing) {
  if (path.empty()) throw RefusedTarget(cannotWrite(path, "the path is empty"));
  if (existing == Existing::Keep) {
    struct stat status;
    if (::lstat(target.c_str(), &status) == 0) throw NameTaken(cannotWrite(given, std::strerror(EEXIST)));
    if (errno != ENOENT) throw RefusedTarget(cannotWrite(given, std::strerror(errno)));
    if (target.back() == '/') throw RefusedTarget(cannotWrite(given, "it is a folder"));
  }
  try {
    if (existing == Existing::Replace) followToTarget();
    folder = folderOf(target);
    createTemporary();
  } catch (...) {
    // No destructor runs for an object that was never made.
    discard();
    throw;
  }
}

void OutputFile::followToTarget() {
  for (int hops = 0;; ++hops) {
    struct stat status;
    if (::lstat(target.c_str(), &status) != 0) {
      if (errno != ENOENT) throw RefusedTarget(cannotWrite(given, std::strerror(errno)));
      if (target.back() == '/') throw RefusedTarget(cannotWrite(given, "it is a folder"));
      return;
    }
    if (S_ISLNK(status.st_mode)) {
      int error = ELOOP;
      if (hops == MaxLinkHops) throw RefusedTarget(cannotWrite(given, std::strerror(error)));
      target = followLink(target, error);
      if (target.empty()) throw RefusedTarget(cannotWrite(given, std::strerror(error)));
      continue;
    }
    if (!S_ISREG(status.st_mode)) throw RefusedTarget(cannotWrite(given, kindOf(status.st_mode)));
    if ((status.st_mode & AnyWriteBit) == 0) {
      throw RefusedTarget(cannotWrite(given, "the file is read-only"));
    }
    const std::string refusal = whyNotReplaceable(target, status, folderOf(target));
    if (!refusal.empty()) throw RefusedTarget(cannotWrite(given, refusal));
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      throw RefusedTarget(cannotWrite(given, std::strerror(errno)));
    }
    holdOldFile(status);
    targetExists = true;
    oldOwner = status.st_uid;
    oldGroup = status.st_gid;
    oldMode = status.st_mode & PermissionBits;
    return;
  }
}

void OutputFile::holdOldFile(const struct stat& checked) {
  // Held open, the old file's inode cannot be freed and its number given
  // to another file that takes the name meanwhile.
  oldFile = ::open(target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  struct stat held;
  if (oldFile < 0 || ::fstat(oldFile, &held) != 0) {
    throw RefusedTarget(cannotWrite(given, std::strerror(errno)));
  }
  if (held.st_dev != checked.st_dev || held.st_ino != checked.st_ino) {
    throw RefusedTarget(cannotWrite(given, "the name changed while it was checked"));
  }
  oldDevice = held.st_dev;
  oldInode = held.st_ino;
}

OutputFile::~OutputFile() {
  if (!committed) discard();
}

void OutputFile::discard() {
  if (descriptor >= 0) ::close(descriptor);
  descriptor = -1;
  releaseOldFile();
  if (namedTemporary.empty()) return;
  DeferredStop section;
  ::unlink(namedTemporary.c_str());
  rememberTemporaryFile(nullptr);
  namedTemporary.clear();
}

void OutputFile::releaseOldFile() {
  if (oldFile >= 0) ::close(oldFile);
  oldFile = -1;
}

void OutputFile::createTemporary() {
  const mode_t mode = targetExists ? PrivateMode : NewFileMode;
  descriptor = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (descriptor < 0 && lacksUnnamedFiles(errno)) createNamedTemporary();
  if (descriptor < 0 && isWriteFailure(errno)) fail(errno);
  if (descriptor < 0) throw RefusedTarget(cannotWrite(given, reasonOf(errno)));
  folderSeen = true;
  if (targetExists) {
    copyOwnerAndMode();
  } else {
    checkTheNameIsTaken();
  }
}

// The name itself, made and removed at once where the filesystem may not
// take it: an empty file without permissions shows under it for that moment.
// A stop signal waits until it has gone again, since the stop removes only
// the temporary file.
void OutputFile::checkTheNameIsTaken() {
  if (takesEveryName(folder)) return;
  DeferredStop section;
  const int probe = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0);
  if (probe < 0) {
    // Made meanwhile by someone else: a name the filesystem takes.
    if (errno == EEXIST) return;
    const std::string reason =
        errno == ENAMETOOLONG ? std::strerror(errno) : "the folder's filesystem does not take this name";
    throw RefusedTarget(cannotWrite(given, reason));
  }
  ::close(probe);
  ::unlink(target.c_str());
}

std::string OutputFile::reasonOf(int error) const {
  if (isRemoved(folder, folderSeen)) return "the folder no longer exists";
  return std::strerror(error);
}

void OutputFile::createNamedTemporary() {
  const mode_t mode = targetExists ? PrivateMode : NewFileMode;
  DeferredStop section;
  for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
    const std::string name = temporaryNameIn(folder);
    descriptor = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (descriptor >= 0) {
      namedTemporary = name;
      if (!rememberTemporaryFile(name.c_str())) {
        ::close(descriptor);
        ::unlink(name.c_str());
        descriptor = -1;
        namedTemporary.clear();
        errno = ENAMETOOLONG;
      }
      return;
    }
    if (errno != EEXIST) return;
  }
}

void OutputFile::copyOwnerAndMode() {
  // Giving the file away needs privilege; keeping the group may work where
  // that does not, and if neither does, the file is the user's own, as any
  // new file is. The mode is copied after: chown clears set-user-ID bits.
  if (::fchown(descriptor, oldOwner, oldGroup) != 0) {
    [[maybe_unused]] const int groupKept = ::fchown(descriptor, static_cast<uid_t>(-1), oldGroup);
  }
  if (::fchmod(descriptor, oldMode) != 0) throw RefusedTarget(cannotWrite(given, std::strerror(errno)));
}

void OutputFile::write(const void* data, size_t size) {
  const int error = writeAll(descriptor, data, size);
  if (error != 0) fail(error);
}

void OutputFile::seek(uint64_t offset) {
  if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) fail(EFBIG);
  if (::lseek(descriptor, static_cast<off_t>(offset), SEEK_SET) < 0) fail(errno);
}

size_t OutputFile::readAt(void* data, size_t size, uint64_t offset) const {
  if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) return 0;
  for (;;) {
    const ssize_t count = ::pread(descriptor, data, size, static_cast<off_t>(offset));
    if (count >= 0) return static_cast<size_t>(count);
    if (errno != EINTR) fail(errno);
  }
}

void OutputFile::commit() {
  if (committed) return;
  if (::fsync(descriptor) != 0) fail(errno);
  // From here the name changes: a stop signal waits until it has, or until
  // it has failed and everything is undone.
  DeferredStop section;
  if (namedTemporary.empty()) {
    linkUnnamedIntoPlace();
  } else {
    linkNamedIntoPlace();
  }
  committed = true;
  releaseOldFile();
  finishStopHandling();
}

void OutputFile::linkNamedIntoPlace() {
  closeTemporary();
  std::string finished = namedTemporary;
  if (targetExists) {
    exchangeIntoPlace(finished);
  } else {
    takeFreeName(finished);
  }
  rememberTemporaryFile(nullptr);
  namedTemporary.clear();
}

void OutputFile::linkUnnamedIntoPlace() {
  if (!targetExists) {
    const int error = linkUnnamed(descriptor, target);
    if (error == EEXIST) nameTakenMeanwhile();
    if (error != 0) fail(error);
    try {
      closeTemporary();
    } catch (const WriteFailure&) {
      ::unlink(target.c_str());
      throw;
    }
    return;
  }
  std::string name;
  for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
    name = temporaryNameIn(folder);
    const int error = linkUnnamed(descriptor, name);
    if (error == 0) break;
    if (error != EEXIST || attempt + 1 == TemporaryNameAttempts) fail(error);
  }
  try {
    closeTemporary();
    exchangeIntoPlace(name);
  } catch (const WriteFailure&) {
    if (!name.empty()) ::unlink(name.c_str());
    throw;
  }
}

void OutputFile::takeFreeName(const std::string& finished) {
  // A rename that fails when the name exists, or a link, which never
  // replaces; a filesystem with neither (no flags, no hard links) is left
  // a look at the name just before the rename.
  if (::renameat2(AT_FDCWD, finished.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return;
  int error = errno;
  if (lacksRenameFlags(error)) {
    if (::link(finished.c_str(), target.c_str()) == 0) {
      ::unlink(finished.c_str());
      return;
    }
    error = errno;
    if (error == EPERM || error == EOPNOTSUPP) {
      struct stat status;
      if (::lstat(target.c_str(), &status) == 0) nameTakenMeanwhile();
      if (::rename(finished.c_str(), target.c_str()) == 0) return;
      error = errno;
    }
  }
  if (error == EEXIST) nameTakenMeanwhile();
  fail(error);
}

void OutputFile::exchangeIntoPlace(std::string& finished) {
  if (::renameat2(AT_FDCWD, finished.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
    const int error = errno;
    // The old file went meanwhile: the name is free to take.
    if (error == ENOENT && ::access(finished.c_str(), F_OK) == 0) return takeFreeName(finished);
    if (!lacksRenameFlags(error)) fail(error);
    struct stat status;
    if (::lstat(target.c_str(), &status) != 0 && errno == ENOENT) return takeFreeName(finished);
    if (!isOldFile(target)) nameTakenMeanwhile();
    if (::rename(finished.c_str(), target.c_str()) != 0) fail(errno);
    return;
  }
  // The finished file has the name; what it replaced now has the
  // temporary one, and must be the file that was checked.
  if (isOldFile(finished)) {
    ::unlink(finished.c_str());
    return;
  }
  if (::renameat2(AT_FDCWD, finished.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
    // Not to be removed: it is what took the name.
    const std::string where = finished;
    finished.clear();
    throw WriteFailure(cannotWrite(given, "the name changed during the write, and what took it is now at " +
                                              cli::quoted(where)));
  }
  nameTakenMeanwhile();
}

bool OutputFile::isOldFile(const std::string& path) const {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_dev == oldDevice &&
         status.st_ino == oldInode;
}

void OutputFile::nameTakenMeanwhile() const {
  if (existing == Existing::Keep) throw NameTaken(cannotWrite(given, std::strerror(EEXIST)));
  throw WriteFailure(cannotWrite(given, "the name changed during the write; what took it is left as it is"));
}

void OutputFile::closeTemporary() {
  const int closing = descriptor;
  descriptor = -1;
  if (::close(closing) != 0) fail(errno);
}

void OutputFile::fail(int error) const {
  throw WriteFailure(cannotWrite(given, reasonOf(error)));
}

void checkOutputTarget(const std::string& path) { OutputFile probe(path); }

void writeWholeFile(const std::string& path, const std::string& bytes) {
  OutputFile file(path);
  file.write(bytes.data(), bytes.size());
  file.commit();
}

}  // namespace sys
