#pragma once
// Programs run as a user who is not root and runs nothing else (setpriv,
// util-linux), for what the user decides: a limit that counts every thread
// of the user (`ulimit -u`), a home the user may not write.
//
//   if (!test_support::cannotRunAsAnotherUser().empty()) GTEST_SKIP() << ...;
//   const uid_t user = test_support::freshUser();
//   x.start(test_support::demoAs(user, {"--nproc=4"}, {{"HOME", home}}));
#include <sys/types.h>

#include <string>
#include <vector>

#include "support/demo_under_xvfb.h"
#include "support/process.h"

namespace test_support {

// A user id no process has, one for each test process: the limit counts
// every thread of the user, so that of a user who runs anything else would
// vary.
uid_t freshUser();

// Why programs cannot be run as another user here (not root, no setpriv or
// prlimit, a build folder another user cannot enter); empty when they can.
std::string cannotRunAsAnotherUser();

// `program` run as `user` (no groups), whatever the caller's own limits
// and groups. In a sanitizer build LeakSanitizer is left out: its check at
// exit needs a thread of its own, which a limit of threads refuses.
Command commandAs(uid_t user, const std::string& program, std::vector<std::string> arguments,
                  std::vector<EnvironmentChange> environment);

// The demo (or `binary`) as `user`, through prlimit with its arguments (as
// "--nproc=4") to set limits first; the Xvfb takes anyone's local
// connections.
DemoLaunch demoAs(uid_t user, std::vector<std::string> prlimitArguments,
                  std::vector<EnvironmentChange> environment, const std::string& binary = demoBinary());

}  // namespace test_support
