/*
 * Creates a uniquely named temporary file beside the target, hands out its stream, and gives it
 * the target's name only after its bytes are flushed, synced and closed. The constructor opens it,
 * commit() finishes it, and the destructor discards it unless committed_ was set.
 */
#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "common/arguments.h"

namespace tool {
namespace {

// "city.glb" gives ".", "out/city.glb" gives "out". "/city.glb" needs its own case, since cutting
// at slash 0 would leave an empty folder.
std::string folderOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string cannotWrite(const std::string& path, const std::string& reason) {
  return "cannot write '" + path + "': " + reason;
}

// stat follows symbolic links, so a link to a folder counts as one. A path that does not exist
// gives false.
bool isFolder(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

AtomicFile::AtomicFile(const std::string& path) : path_(path) {
  if (path.empty()) throw UsageError("cannot write '': the path is empty");
  if (path.back() == '/' || isFolder(path)) throw UsageError(cannotWrite(path, "it is a folder"));
  // Hidden and unique, beside the target; mode 0666 so that the umask gives
  // the finished file the permissions any new file would have.
  std::string stem = folderOf(path) + "/." + nameOf(path) + ".tmp-" + std::to_string(::getpid());
  int descriptor = -1;
  // O_EXCL refuses a name already taken, and EEXIST moves on to the next number; any other error
  // ends the search.
  for (int attempt = 0; descriptor < 0; ++attempt) {
    temporaryPath_ = stem + "-" + std::to_string(attempt);
    descriptor = ::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0 && errno != EEXIST) {
      throw UsageError(cannotWrite(path, std::strerror(errno)));
    }
  }
  stream_ = ::fdopen(descriptor, "wb");
  // A constructor that throws gets no destructor call, so the descriptor and the file are released
  // here.
  if (stream_ == nullptr) {
    ::close(descriptor);
    ::unlink(temporaryPath_.c_str());
    throw std::runtime_error(cannotWrite(path, std::strerror(errno)));
  }
}

AtomicFile::~AtomicFile() {
  if (!committed_) discard();
}

void AtomicFile::discard() {
  // The stream is null once commit() has closed it, and clearing it here keeps a second call from
  // closing it twice.
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  ::unlink(temporaryPath_.c_str());
}

void AtomicFile::commit() {
  if (committed_) return;
  // Every step must succeed, or the half-written file would take the name.
  bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0 &&
                 ::fsync(::fileno(stream_)) == 0;
  // Kept now because fclose may change errno.
  int writeError = errno;
  bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (!written || !closed) {
    discard();
    throw std::runtime_error(cannotWrite(path_, std::strerror(written ? errno : writeError)));
  }
  // Replaces an existing target in one step, so a reader finds either the old file or the whole
  // new one.
  if (::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
    int renameError = errno;
    discard();
    throw std::runtime_error(cannotWrite(path_, std::strerror(renameError)));
  }
  committed_ = true;
}

void checkWritable(const std::string& path) {
  AtomicFile probe(path);
}

}  // namespace tool
