/*
 * Builds command lines that drop from root to an unprivileged user id before the program starts.
 * commandAs puts setpriv in front of a program, and demoAs puts prlimit in front of that. Tests
 * ask cannotRunAsAnotherUser first, which tries the same route with a small shell command.
 */
#include "support/another_user.h"

#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace test_support {
namespace {

const char* const Setpriv = "/usr/bin/setpriv";
const char* const Prlimit = "/usr/bin/prlimit";

std::vector<std::string> asUser(uid_t user) {
  const std::string id = std::to_string(user);
  return {"--reuid=" + id, "--regid=" + id, "--clear-groups"};
}

}  // namespace

// Ids run from 3000000 to 3999999: process 1234 gets 3001234, on each call.
uid_t freshUser() { return static_cast<uid_t>(3000000 + ::getpid() % 1000000); }

Command commandAs(uid_t user, const std::string& program, std::vector<std::string> arguments,
                  std::vector<EnvironmentChange> environment) {
  std::vector<std::string> words = asUser(user);
  words.push_back(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
#if defined(__SANITIZE_ADDRESS__)
  // Appended after the inherited options, so that this setting comes last and wins over an earlier
  // detect_leaks.
  const char* options = std::getenv("ASAN_OPTIONS");
  environment.push_back({"ASAN_OPTIONS", std::string(options ? options : "") + ":detect_leaks=0"});
#endif
  return Command{Setpriv, words, environment};
}

std::string cannotRunAsAnotherUser() {
  if (::geteuid() != 0) return "needs root, to run the programs as another user";
  if (::access(Setpriv, X_OK) != 0 || ::access(Prlimit, X_OK) != 0)
    return "setpriv and prlimit are not installed (Debian: util-linux)";
  // With sh -c, the first word after the script becomes $0, here the path of the demo.
  const ProcessRun probe =
      runToEnd(commandAs(freshUser(), "/bin/sh", {"-c", "test -x \"$0\"", demoBinary()}, {}));
  if (!probe.exited || probe.exitCode != 0) return "the build folder cannot be entered by another user";
  return {};
}

DemoLaunch demoAs(uid_t user, std::vector<std::string> prlimitArguments,
                  std::vector<EnvironmentChange> environment, const std::string& binary) {
  DemoLaunch launch;
  launch.binary = Prlimit;
  launch.arguments = std::move(prlimitArguments);
  const Command command = commandAs(user, binary, {"--seed", "4"}, std::move(environment));
  // The result reads prlimit, limits, setpriv, its options, demo: limits are set while still root,
  // then inherited.
  launch.arguments.push_back(command.program);
  launch.arguments.insert(launch.arguments.end(), command.arguments.begin(), command.arguments.end());
  launch.environment = command.environment;
  return launch;
}

}  // namespace test_support
