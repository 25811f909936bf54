/*
 * Builds small seccomp programs in classic BPF and installs them on the calling process. Each
 * helper appends a self-contained block that loads the call number, compares it, and either
 * returns an error or falls through to whatever is appended next. The blocks must therefore sit
 * after the architecture test of unnamedFileChecks and before the final allow that install adds.
 * The two public functions differ only in which blocks they put between those ends.
 */
#include "support/without_tmpfile.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

namespace test_support {
namespace {

#if defined(__x86_64__)
constexpr unsigned ThisArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned ThisArchitecture = AUDIT_ARCH_AARCH64;
#else
#error "no seccomp architecture for this machine"
#endif

// Byte offset of one system call argument in seccomp_data, whose args start at 16 with 8 bytes
// each: index 2 gives 16 + 2 * 8 = 32.
constexpr unsigned ArgumentOffset(int index) {
  // The low 32 bits of the argument: the flags fit in them (little endian).
  return static_cast<unsigned>(offsetof(seccomp_data, args) + index * sizeof(__u64));
}

// if (nr == syscall && (args[flagsIndex] & __O_TMPFILE) == __O_TMPFILE) fail
void addCheck(std::vector<sock_filter>& program, long syscall, int flagsIndex) {
  program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  // Jump counts are relative to the next instruction: 4 skips the rest of this block, so adding or
  // removing an instruction here means changing the count.
  program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(syscall), 0, 4));
  program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, ArgumentOffset(flagsIndex)));
  program.push_back(BPF_STMT(BPF_ALU | BPF_AND | BPF_K, __O_TMPFILE));
  program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __O_TMPFILE, 0, 1));
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA)));
}

// if (nr == syscall && args[flagsIndex] != 0) fail with `error`
void addFlagsCheck(std::vector<sock_filter>& program, long syscall, int flagsIndex, int error) {
  program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(syscall), 0, 3));
  program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, ArgumentOffset(flagsIndex)));
  // The jump is reversed here: flags equal to 0 skip the return, and a nonzero value runs into it.
  program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0));
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<__u32>(error) & SECCOMP_RET_DATA)));
}

// if (nr == syscall) fail with `error`
void addRefusal(std::vector<sock_filter>& program, long syscall, int error) {
  program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(syscall), 0, 1));
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<__u32>(error) & SECCOMP_RET_DATA)));
}

std::vector<sock_filter> unnamedFileChecks() {
  // Call numbers differ between architectures, so a call made under another one is allowed before
  // any number is compared.
  std::vector<sock_filter> program = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ThisArchitecture, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  addCheck(program, SYS_openat, 2);
#ifdef SYS_open
  addCheck(program, SYS_open, 1);
#endif
  return program;
}

std::string install(std::vector<sock_filter> program) {
  // A filter must end in a return; this one takes every call that no block refused.
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  // The kernel wants this before it takes a filter from a process without CAP_SYS_ADMIN. Neither
  // setting can be undone, and both pass through fork and exec.
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return std::strerror(errno);
  if (::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) return std::strerror(errno);
  return "";
}

}  // namespace

std::string refuseUnnamedTemporaryFiles() { return install(unnamedFileChecks()); }

std::string refuseUnnamedFilesRenameFlagsAndLinks() {
  std::vector<sock_filter> program = unnamedFileChecks();
  // The flags are the fifth argument of renameat2, hence index 4; a call with no flags still
  // renames.
  addFlagsCheck(program, SYS_renameat2, 4, EINVAL);
  addRefusal(program, SYS_linkat, EPERM);
#ifdef SYS_link
  addRefusal(program, SYS_link, EPERM);
#endif
  return install(std::move(program));
}

}  // namespace test_support
