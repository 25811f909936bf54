/*
 * Gives each failed write back as an errno or a reason text, where an empty text means success.
 * Closing and printing both go through flushStandardOutput, so they share its check of stdout's
 * lasting error flag.
 */
#include "system/standard_output.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sys {

int writeAll(int descriptor, const void* data, size_t size) {
  const char* next = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(descriptor, next, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A short write is no error: if 4 of 10 bytes were taken, the loop goes on with the last 6.
    next += written;
    size -= static_cast<size_t>(written);
  }
  return 0;
}

std::string flushStandardOutput() {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  if (flushed && !std::ferror(stdout)) return "";
  // A write that failed earlier leaves only the error flag, not its errno.
  return error != 0 ? std::strerror(error) : "an earlier write failed";
}

std::string closeStandardOutput() {
  std::string failure = flushStandardOutput();
  errno = 0;
  const bool closed = std::fclose(stdout) == 0;
  // The flush's reason is the earlier one and wins over that of fclose.
  if (failure.empty() && !closed) failure = std::strerror(errno);
  return failure;
}

void printInformation(const char* program, const std::string& text) {
  static std::atomic<bool> failureSaid{false};
  std::fputs(text.c_str(), stdout);
  const std::string failure = flushStandardOutput();
  if (failure.empty()) return;
  // The next line is tried again, but not reported again.
  std::clearerr(stdout);
  // exchange returns the old value, so of several threads failing together one alone reports.
  if (failureSaid.exchange(true)) return;
  std::fprintf(stderr, "%s: cannot write standard output: %s\n", program, failure.c_str());
}

void ignoreBrokenPipes() { ::signal(SIGPIPE, SIG_IGN); }

}  // namespace sys
