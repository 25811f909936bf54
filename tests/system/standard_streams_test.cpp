// Descriptors 0 to 2 held from the start, and standard output checked at
// the end, each in a child process of its own (they change what the
// process's standard streams are).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "child_process.h"
#include "system/standard_descriptors.h"
#include "system/standard_output.h"

namespace {

using system_test::inChild;

// The link under /proc names what the descriptor is open on. readlink writes no terminating zero,
// so the string is built from the returned length, and a failing call is reported as "closed".
std::string targetOf(int descriptor) {
  char link[64], target[256];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
  const ssize_t length = ::readlink(link, target, sizeof target - 1);
  return length < 0 ? "closed" : std::string(target, static_cast<size_t>(length));
}

// How using the descriptor went: "ok" or the errno's text.
std::string use(int descriptor) {
  char byte = 'x';
  // Input is tried by reading, the other two by writing. A read at end of file returns 0 and still
  // counts as "ok", because only a negative result is a failure.
  const ssize_t done = descriptor == STDIN_FILENO ? ::read(descriptor, &byte, 1) : ::write(descriptor, &byte, 1);
  return done >= 0 ? "ok" : std::strerror(errno);
}

TEST(StandardDescriptors, ClosedOnesAreHeldByDevNullAndStillFailAsClosed) {
  const std::string result = inChild([] {
    ::close(STDIN_FILENO);
    ::close(STDOUT_FILENO);
    ::close(STDERR_FILENO);
    sys::reserveStandardDescriptors();
    std::string seen;
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
      seen += targetOf(descriptor) + " " + use(descriptor) + "; ";
    }
    // The next file the program opens lies above them.
    const int next = ::open("/dev/zero", O_RDONLY);
    // open returns the lowest free number, so a result above 2 proves that 0 to 2 are taken. A
    // failed open would show as "next -1".
    return seen + (next > STDERR_FILENO ? "next above" : "next " + std::to_string(next));
  });
  // Each descriptor is open on /dev/null and yet refuses its usual use with EBADF, so it must be
  // open in the opposite direction: 0 not for reading, 1 and 2 not for writing.
  EXPECT_EQ(result,
            "/dev/null Bad file descriptor; /dev/null Bad file descriptor; "
            "/dev/null Bad file descriptor; next above");
}

TEST(StandardDescriptors, OpenOnesAreLeftAlone) {
  const std::string result = inChild([] {
    const std::string before = targetOf(STDOUT_FILENO);
    ::close(STDIN_FILENO);
    sys::reserveStandardDescriptors();
    return std::string(targetOf(STDOUT_FILENO) == before ? "kept" : "changed") + " " + targetOf(STDIN_FILENO);
  });
  EXPECT_EQ(result, "kept /dev/null");
}

TEST(StandardOutput, ClosingSaysWhyOutputWasLost) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::string reason;
  } cases[] = {
      {"aFile", [] { ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO); }, ""},
      {"full", [] { ::dup2(::open("/dev/full", O_WRONLY), STDOUT_FILENO); }, "No space left on device"},
      {"closed",
       [] {
         ::close(STDOUT_FILENO);
         sys::reserveStandardDescriptors();
       },
       "Bad file descriptor"},
  };
  for (const Case& c : cases) {
    // A write error may surface only when stdio flushes its buffer, so the closing call's answer
    // is judged and not that of fputs. An empty reason shows as "[]".
    const std::string result = inChild([&] {
      c.prepare();
      std::fputs("seed 7\n", stdout);
      return "[" + sys::closeStandardOutput() + "]";
    });
    EXPECT_EQ(result, "[" + c.reason + "]") << c.name;
  }
}

TEST(StandardOutput, WriteAllSaysWhyItFailed) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  EXPECT_EQ(sys::writeAll(full, "x", 1), ENOSPC);
  ::close(full);
  int channel[2];
  ASSERT_EQ(::pipe(channel), 0);
  // Three bytes fit in the pipe's buffer, so the write finishes before anything reads it. Success
  // is 0, where the full device above gave its errno.
  EXPECT_EQ(sys::writeAll(channel[1], "abc", 3), 0);
  char got[4] = {};
  EXPECT_EQ(::read(channel[0], got, 3), 3);
  EXPECT_STREQ(got, "abc");
  ::close(channel[0]);
  ::close(channel[1]);
}

}  // namespace
