#include "platform/gl_driver_environment.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "system/thread_limit.h"

namespace platform {
namespace {

// Threads kept for what starts after the driver's first ones: its
// shader-cache writer and one of the program's own (city-snapshot's video
// encoder). The demo's stop watchdog runs already, and is counted; the
// city's painters and the driver's other threads do without where they
// cannot start.
constexpr unsigned ThreadsKeptForLater = 2;
// llvmpipe (Mesa 22.3) starts a thread of its compute pool beside each of
// its rasteriser's, all as the GL starts: each rasteriser thread costs two.
constexpr unsigned DriverThreadsPerRasteriserThread = 2;
// Mesa 22.3 puts its files in this folder of the one it is given.
const char* const MesaCacheFolder = "mesa_shader_cache";
constexpr int FoldersMesaMakes = 2;

bool isSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

void limitRasteriserThreads() {
  if (isSet("LP_NUM_THREADS")) return;
  const std::optional<unsigned> left = sys::threadsLeftToStart();
  if (!left) return;
  const unsigned spare = *left > ThreadsKeptForLater ? *left - ThreadsKeptForLater : 0;
  const unsigned threads = spare / DriverThreadsPerRasteriserThread;
  // Enough for one a core: the driver's own choice stands.
  if (threads >= std::thread::hardware_concurrency()) return;
  ::setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
}

// An absolute path in `variable`, as the XDG rules take it.
std::optional<std::string> absolutePathIn(const char* variable) {
  const char* value = std::getenv(variable);
  if (!value || value[0] != '/') return std::nullopt;
  return std::string(value);
}

std::optional<std::string> xdgCacheHome() {
  if (std::optional<std::string> cache = absolutePathIn("XDG_CACHE_HOME")) return cache;
  if (std::optional<std::string> home = absolutePathIn("HOME")) return *home + "/.cache";
  return std::nullopt;
}

// The folder, or where it would be made: the nearest folder of its path
// that exists must be one this process may write and enter, and no farther
// up than Mesa makes folders (one mkdir for the cache folder, one for
// mesa_shader_cache in it; a folder missing above those is a line of
// Mesa's own).
bool mayBeWritten(std::string folder) {
  for (int missing = 0; missing <= FoldersMesaMakes; ++missing) {
    struct stat status;
    if (::stat(folder.c_str(), &status) == 0)
      return S_ISDIR(status.st_mode) && ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    const std::string::size_type slash = folder.rfind('/');
    if (slash == std::string::npos || slash == 0) return false;
    folder.resize(slash);
  }
  return false;
}

void placeShaderCache() {
  for (const char* chosen : {"MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DIR", "MESA_SHADER_CACHE_DISABLE",
                             "MESA_GLSL_CACHE_DISABLE"})
    if (isSet(chosen)) return;
  const std::optional<std::string> cache = xdgCacheHome();
  if (cache && mayBeWritten(*cache + "/" + MesaCacheFolder)) {
    ::setenv("MESA_SHADER_CACHE_DIR", cache->c_str(), 1);
  } else {
    ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  }
}

}  // namespace

void prepareGlDriver() {
  limitRasteriserThreads();
  placeShaderCache();
}

}  // namespace platform
