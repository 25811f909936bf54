#include "support/shader_cache.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/phases.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

std::string programName() { return fs::path(selfPath()).filename().string(); }

// Mesa makes the last folder of the path only.
bool makeFolder() {
  std::error_code error;
  fs::create_directories(shaderCacheFolder(), error);
  return !error;
}

// Before main, so that no context is made without it.
const bool cacheFolderSet = [] {
  return makeFolder() && setenv("MESA_SHADER_CACHE_DIR", shaderCacheFolder().c_str(), 1) == 0;
}();

}  // namespace

const std::string& shaderCacheFolder() {
  static const std::string folder = std::string(SHADER_CACHE_ROOT) + "/" + programName();
  return folder;
}

void emptyShaderCache() {
  if (!cacheFolderSet) throw std::runtime_error("MESA_SHADER_CACHE_DIR could not be set");
  std::error_code error;
  fs::remove_all(shaderCacheFolder(), error);
  if (error || !makeFolder()) {
    throw std::runtime_error("cannot empty " + shaderCacheFolder() + ": " + error.message());
  }
}

}  // namespace bench
