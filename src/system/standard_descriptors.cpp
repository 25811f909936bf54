/*
 * Visits descriptors 0 to 2 in rising order, fills each closed one with /dev/null and notes it in
 * an array that wasClosedAtStart later reads.
 */
#include "system/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace sys {
namespace {

constexpr int StandardDescriptors = 3;
bool closedAtStart[StandardDescriptors] = {};

}  // namespace

void reserveStandardDescriptors() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    // errno is looked at only after fcntl returned -1, when it is fresh.
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // Noted before the open, so it holds even if that fails.
    closedAtStart[descriptor] = true;
    const int flags = descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY;
    // The lowest free number, which is this one: the lower ones are open.
    const int opened = ::open("/dev/null", flags);
    if (opened >= 0 && opened != descriptor) {
      ::dup2(opened, descriptor);
      ::close(opened);
    }
  }
}

bool wasClosedAtStart(int descriptor) {
  return descriptor >= 0 && descriptor < StandardDescriptors && closedAtStart[descriptor];
}

}  // namespace sys
