#include "common/tool_main.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <iostream>
#include <new>
#include <string>

#include "cli/arguments.h"
#include "cli/printable.h"
#include "parallel/workers.h"
#include "system/output_file.h"
#include "system/standard_descriptors.h"
#include "system/standard_output.h"
#include "system/stop_signals.h"

namespace tool {

const char FilesText[] =
    "The file is replaced whole or not at all, through symbolic links, with its\n"
    "permissions kept, and never written into: a folder, device, FIFO, socket or\n"
    "read-only file is refused, and so is one that cannot be replaced where it is\n"
    "(append-only, immutable, another user's in a sticky folder, a mount point)\n"
    "and a name the folder's filesystem does not take (':' or '?' on exFAT).\n";

namespace {

int fail(const char* toolName, const std::string& message, int exitCode) {
  std::cerr << toolName << ": " << cli::printable(message) << std::endl;
  return exitCode;
}

// A GL that cannot start under a limit on address space fails in its own
// words ("Could not find a valid EGL device"): the limit is named beside
// them, as the likely cause.
std::string withAddressSpaceLimit(const std::string& failure) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return failure;
  constexpr rlim_t Mebibyte = 1024 * 1024;
  return failure + " (the address space is limited to " + std::to_string(limit.rlim_cur / Mebibyte) +
         " MiB: ulimit -v)";
}

int runCaught(const char* toolName, const std::function<int()>& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    // No allocation on this path: the line is made of literals.
    std::fputs(toolName, stderr);
    std::fputs(": out of memory\n", stderr);
    return ExitRefused;
  } catch (const cli::UsageError& error) {
    return fail(toolName, error.what(), ExitRefused);
  } catch (const sys::RefusedTarget& error) {
    return fail(toolName, error.what(), ExitRefused);
  } catch (const StartupFailure& error) {
    return fail(toolName, withAddressSpaceLimit(error.what()), ExitRefused);
  } catch (const std::exception& error) {
    return fail(toolName, error.what(), ExitWriteFailed);
  }
}

}  // namespace

int runToolMain(const char* toolName, const std::function<int()>& body) {
  // First of all: a stop signal in any later step of the start-up still
  // ends the tool with 128 + N, not by the signal's default action.
  sys::installStopHandlers();
  // A reader that has gone is a failed write, exit 1 with its line, not a
  // silent death.
  sys::ignoreBrokenPipes();
  sys::reserveStandardDescriptors();
  // Before the GL or any worker starts a thread.
  shareMallocArenas();
  // Mesa's EGL warnings are not the tool's one line; EGL_LOG_LEVEL set
  // by the user still rules.
  ::setenv("EGL_LOG_LEVEL", "fatal", 0);
  const int exitCode = runCaught(toolName, body);
  const std::string failure = sys::closeStandardOutput();
  if (exitCode == 0 && !failure.empty()) {
    return fail(toolName, "cannot write standard output: " + failure, ExitWriteFailed);
  }
  return exitCode;
}

void writeOutputFile(const std::string& path, const std::string& bytes) {
  writeOutputFile(path, [&](const WriteBytes& write) { write(bytes.data(), bytes.size()); });
}

void writeOutputFile(const std::string& path, const std::function<void(const WriteBytes&)>& produce) {
  try {
    sys::OutputFile file(path);
    produce([&](const char* data, size_t size) { file.write(data, size); });
    file.commit();
  } catch (const sys::RefusedTarget& error) {
    throw sys::WriteFailure(error.what());
  }
}

uint32_t seedOrClock(const std::optional<uint32_t>& seed, FILE* stream,
                     const std::string& layoutArguments) {
  if (seed) return *seed;
  const uint32_t clock = static_cast<uint32_t>(std::time(nullptr));
  errno = 0;
  const bool written =
      std::fprintf(stream, "seed %u%s\n", clock, layoutArguments.c_str()) > 0 &&
      std::fflush(stream) == 0 && !std::ferror(stream);
  if (!written) {
    const std::string reason = errno != 0 ? std::strerror(errno) : "the write failed";
    const char* const name = stream == stdout ? "standard output" : "standard error";
    throw sys::WriteFailure(std::string("cannot write ") + name + ": " + reason);
  }
  return clock;
}

}  // namespace tool
