#pragma once
// How many more threads this process may start under the limit on a user's
// processes (RLIMIT_NPROC, `ulimit -u`), which the kernel counts over every
// thread of every process of the user. A library that waits for threads it
// could not start (Mesa's rasteriser) waits for ever: it is told how many
// it may have before it starts them.
#include <optional>

namespace sys {

// The threads left; none (nullopt) where no limit applies: unlimited, root,
// or CAP_SYS_RESOURCE or CAP_SYS_ADMIN held. 0 where the user's threads
// cannot be counted (no /proc), as the safe answer. Counted from /proc,
// which shows this PID namespace only: processes of the user elsewhere
// are not seen.
std::optional<unsigned> threadsLeftToStart();

}  // namespace sys
