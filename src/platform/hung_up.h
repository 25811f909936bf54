#pragma once
// Whether a display server has closed its end of the connection.
#include <poll.h>

namespace platform {

// The server's end is closed: it has gone, or has shut the connection.
inline bool peerHungUp(int descriptor) {
  pollfd watched{descriptor, POLLRDHUP, 0};
  return ::poll(&watched, 1, 0) == 1 && (watched.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0;
}

}  // namespace platform
