// Runs a program with its address space limited: sets RLIMIT_AS in this
// process, then becomes the program (exec), so the limit holds from the
// program's first instruction on. Both come from the environment, as the
// tests' process launcher passes no arguments:
//   LIMITED_PROGRAM          the program to run
//   ADDRESS_SPACE_LIMIT_MIB  the limit in MiB
// Exit code 127 when either is missing or the program cannot be run.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int CannotRun = 127;
constexpr rlim_t MiB = 1024 * 1024;

}  // namespace

int main() {
  const char* program = std::getenv("LIMITED_PROGRAM");
  const char* limitText = std::getenv("ADDRESS_SPACE_LIMIT_MIB");
  if (!program || !limitText) {
    std::fputs("address-space-limit: LIMITED_PROGRAM and ADDRESS_SPACE_LIMIT_MIB must be set\n",
               stderr);
    return CannotRun;
  }
  const rlim_t bytes = static_cast<rlim_t>(std::strtoull(limitText, nullptr, 10)) * MiB;
  const rlimit limit{bytes, bytes};
  if (setrlimit(RLIMIT_AS, &limit) != 0) {
    std::perror("address-space-limit: setrlimit");
    return CannotRun;
  }
  char* const argv[] = {const_cast<char*>(program), nullptr};
  execv(program, argv);
  std::perror("address-space-limit: exec");
  return CannotRun;
}
