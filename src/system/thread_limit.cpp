#include "system/thread_limit.h"

#include <dirent.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "system/capabilities.h"

namespace sys {
namespace {

// The real user and the thread count of /proc/PID/status; false where the
// process has gone meanwhile.
bool readStatus(const std::string& pid, unsigned long& realUser, unsigned long& threads) {
  std::ifstream status("/proc/" + pid + "/status");
  bool user = false, count = false;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Uid:", 0) == 0) user = std::sscanf(line.c_str() + 4, "%lu", &realUser) == 1;
    if (line.rfind("Threads:", 0) == 0) count = std::sscanf(line.c_str() + 8, "%lu", &threads) == 1;
  }
  return user && count;
}

bool isNumber(const char* name) {
  if (!*name) return false;
  for (; *name; ++name)
    if (!std::isdigit(static_cast<unsigned char>(*name))) return false;
  return true;
}

// Every thread of every process of `user` that /proc shows; none when /proc
// cannot be read.
std::optional<unsigned long> threadsOfUser(uid_t user) {
  DIR* proc = ::opendir("/proc");
  if (!proc) return std::nullopt;
  unsigned long total = 0;
  while (const dirent* entry = ::readdir(proc)) {
    unsigned long realUser = 0, threads = 0;
    if (isNumber(entry->d_name) && readStatus(entry->d_name, realUser, threads) && realUser == user)
      total += threads;
  }
  ::closedir(proc);
  return total;
}

}  // namespace

std::optional<unsigned> threadsLeftToStart() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NPROC, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  // The kernel lets these start any number.
  if (::getuid() == 0 || hasCapability(CAP_SYS_RESOURCE) || hasCapability(CAP_SYS_ADMIN))
    return std::nullopt;
  const std::optional<unsigned long> running = threadsOfUser(::getuid());
  if (!running || *running >= limit.rlim_cur) return 0u;
  const rlim_t left = limit.rlim_cur - *running;
  return left > 0xFFFF ? 0xFFFFu : static_cast<unsigned>(left);
}

}  // namespace sys
