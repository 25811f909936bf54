#pragma once
// The two places a video goes: a file that appears whole or not at all,
// and standard output, a stream.
#include "video/video_encoder.h"
#include "system/output_file.h"

namespace video {

// The file is the caller's: it commits it once the encoder has finished.
class FileSink : public ByteSink {
 public:
  explicit FileSink(sys::OutputFile& file) : file(file) {}
  void write(const uint8_t* data, size_t size) override { file.write(data, size); }
  bool seekable() const override { return true; }
  void seek(uint64_t offset) override { file.seek(offset); }
  size_t readAt(uint8_t* data, size_t size, uint64_t offset) override { return file.readAt(data, size, offset); }

 private:
  sys::OutputFile& file;
};

// Standard output, which may be a pipe: written in order, never gone back
// over. A write that fails is sys::WriteFailure, "cannot write standard
// output: reason".
class StandardOutputSink : public ByteSink {
 public:
  void write(const uint8_t* data, size_t size) override;
  bool seekable() const override { return false; }
  void seek(uint64_t) override;
  size_t readAt(uint8_t*, size_t, uint64_t) override;
};

}  // namespace video
