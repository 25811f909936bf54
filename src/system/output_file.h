#pragma once
// A file that appears under its name whole or not at all, and never harms
// what is there:
// - The name is followed through symbolic links (a dangling one too: the
//   file it names is created) and the file is replaced in its own folder;
//   the links stay.
// - A name that exists and is not a regular file (a folder, a device, a
//   FIFO, a socket) is refused, and so is a mount point (a file mounted
//   over another), and a new name the folder's filesystem does not take
//   (':' or '?' on exFAT). So is a read-only file: one that no one
//   may write (no w bit at all) or that this process may not open for
//   writing. The file is replaced, never written into, so a file that
//   could be written into but not replaced where it is is refused too:
//   one that is immutable or append-only, or in such a folder, or another
//   user's in a sticky folder that is not the process's own (without
//   CAP_FOWNER); so is a new file in a folder the process may not write.
// - The finished file takes the name only while it holds what was checked:
//   whatever took the name during the write (a link, a FIFO, another file)
//   is left as it is, and the write fails (WriteFailure).
// - The new file keeps the old one's permission bits (and its owner, where
//   the process may give it away); a new file gets 0666 less the umask.
// - Made with Existing::Keep, it only ever creates: a name that exists (a
//   link too, dangling or not) is taken and stays as it is (NameTaken).
// - It is written to an unnamed temporary file (O_TMPFILE) in the target's
//   folder, which leaves nothing behind whatever ends the process, and is
//   linked into place only when whole and synced. Where the filesystem has
//   no O_TMPFILE, a hidden temporary file ".tmpXXXXXX" in the same folder
//   takes its place; it is removed on every failure and by the stop
//   signals (stop_signals.h), though not after SIGKILL.
// - Replacing an existing file links the finished file under a short
//   temporary name and exchanges the two names in one step (renameat2), so
//   a name of any length the filesystem takes works; what then has the
//   temporary name must be the old file, or the exchange is undone. Where
//   the filesystem cannot exchange, the name is looked at just before a
//   plain rename. Other hard links to the old file keep the old contents:
//   the name now stands for a new file.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace sys {

// The path cannot be written, or must not be: known before anything is
// written. "cannot write 'PATH': reason", one line.
class RefusedTarget : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writing failed (disk full or out of inodes, file size limit, I/O error,
// the folder gone, the name changed meanwhile): the target is as it was and
// no temporary file is left. "cannot write 'PATH': reason".
class WriteFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Existing::Keep found the name taken, before writing or when linking the
// finished file into place: nothing is written. "cannot write 'PATH': File
// exists".
class NameTaken : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What becomes of a file that is already there under the name.
enum class Existing : uint8_t { Replace, Keep };

class OutputFile {
 public:
  // Checks the target and creates the temporary file at once, so a path
  // that cannot be written is known before any work is done. Throws
  // RefusedTarget, or NameTaken with Existing::Keep.
  explicit OutputFile(const std::string& path, Existing existing = Existing::Replace);
  // Without commit(): the temporary file goes, the target stays as it was.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Throws WriteFailure.
  void write(const void* data, size_t size);
  // For a writer that goes back over what it wrote (a video container
  // fills in its index at the end): the next write goes to `offset`.
  // Throws WriteFailure.
  void seek(uint64_t offset);
  // Up to `size` bytes of what was written, from `offset`: how many were
  // read, 0 at the end. Throws WriteFailure.
  size_t readAt(void* data, size_t size, uint64_t offset) const;
  // Syncs the file and gives it the target's name. Throws WriteFailure (or
  // NameTaken); nothing has changed then. Once the name is given, the stop signals no
  // longer end the process (finishStopHandling): the file is written.
  void commit();

  // The file that is replaced or created, after the links.
  const std::string& targetPath() const { return target; }

 private:
  // Follows the links from the given path to the file to replace or create,
  // and checks it may be.
  void followToTarget();
  void holdOldFile(const struct stat& checked);
  void releaseOldFile();
  void createTemporary();
  void createNamedTemporary();
  void checkTheNameIsTaken();
  void copyOwnerAndMode();
  void linkUnnamedIntoPlace();
  void linkNamedIntoPlace();
  // The finished file, under a temporary name in the folder, takes the
  // target's name where it is still free.
  void takeFreeName(const std::string& finished);
  // The same over the old file, which must still be the one that was
  // checked; `finished` is cleared where it must not be removed.
  void exchangeIntoPlace(std::string& finished);
  bool isOldFile(const std::string& path) const;
  [[noreturn]] void nameTakenMeanwhile() const;
  void closeTemporary();
  void discard();
  // The system's reason, or that the folder has been removed.
  std::string reasonOf(int error) const;
  [[noreturn]] void fail(int error) const;

  std::string given;
  std::string target;
  std::string folder;
  Existing existing = Existing::Replace;
  bool targetExists = false;
  int oldFile = -1;  // an O_PATH descriptor of the file checked
  dev_t oldDevice = 0;
  ino_t oldInode = 0;
  uid_t oldOwner = 0;
  gid_t oldGroup = 0;
  mode_t oldMode = 0;
  int descriptor = -1;
  std::string namedTemporary;  // empty for an unnamed one
  bool folderSeen = false;     // the temporary file was made there
  bool committed = false;
};

// Throws as the OutputFile constructor would, and leaves nothing behind: for
// checking a path before long work.
void checkOutputTarget(const std::string& path);

// OutputFile, write, commit.
void writeWholeFile(const std::string& path, const std::string& bytes);

}  // namespace sys
