#pragma once
// A file that appears under its name whole or not at all. It is written to a
// temporary file in the same folder (so the rename cannot cross file
// systems) and renamed over the name only on commit(); anything else, an
// exception included, removes the temporary file.
#include <cstdio>
#include <string>

namespace tool {

class AtomicFile {
 public:
  // Creates the empty temporary file at once, so a path that cannot be
  // written is known before any work is done. Throws UsageError (one line,
  // naming the path) when the folder cannot take the file or the path names
  // a folder.
  explicit AtomicFile(const std::string& path);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // The open temporary file, binary, for writing.
  FILE* stream() { return stream_; }
  // Where the temporary file lies, for a writer that opens files by name;
  // whatever it leaves there is what commit() renames.
  const std::string& temporaryPath() const { return temporaryPath_; }
  const std::string& path() const { return path_; }

  // Closes the temporary file and renames it to the path. Throws
  // std::runtime_error (one line) when writing or renaming failed; the
  // temporary file is gone then and the path untouched.
  void commit();

 private:
  void discard();

  std::string path_;
  std::string temporaryPath_;
  FILE* stream_ = nullptr;
  bool committed_ = false;
};

// Throws as the AtomicFile constructor would, and leaves nothing behind: for
// checking a path before long work, without a temporary file lying about
// while the work runs.
void checkWritable(const std::string& path);

}  // namespace tool
