/*
 * Passes the encoder's bytes to standard output in order, throws when a write fails, and refuses
 * to go back.
 */
#include "snapshot/video_sinks.h"

#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "system/standard_output.h"

namespace video {

void StandardOutputSink::write(const uint8_t* data, size_t size) {
  const int error = sys::writeAll(STDOUT_FILENO, data, size);
  if (error != 0) throw sys::WriteFailure(std::string("cannot write standard output: ") + std::strerror(error));
}

// The encoder installs its seek callback only when seekable() is true, so it never gets here.
void StandardOutputSink::seek(uint64_t) { throw std::logic_error("video: standard output cannot seek"); }

size_t StandardOutputSink::readAt(uint8_t*, size_t, uint64_t) {
  throw std::logic_error("video: standard output cannot be read back");
}

}  // namespace video
