/*
 * Finds the encoder module on disk, loads it with dlopen and has its factory build an encoder that
 * writes to the caller's sink. Both entry points are looked up and the version compared before the
 * factory runs. A module failing these steps raises EncoderUnavailable.
 */
#include "snapshot/video_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace video {
namespace {

const char ModuleName[] = "city-snapshot-video.so";
// From the executable's folder to the module's, as installed.
const char InstalledFromBin[] = SAMPLE_MODULE_FROM_BIN;

std::string executableFolder() {
  char path[PATH_MAX];
  // readlink adds no terminating null, so the returned length bounds the string.
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  const std::string executable(path, static_cast<size_t>(length));
  return executable.substr(0, executable.find_last_of('/'));
}

// Never unloaded: the encoders it makes and the code of their exceptions
// live in it. Loading it again only counts another use.
OpenEncoder load(const std::string& path) {
  // RTLD_NOW resolves undefined symbols here, so a missing one surfaces as EncoderUnavailable and
  // not in the middle of encoding.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) throw EncoderUnavailable(std::string("cannot load the video encoder: ") + ::dlerror());
  auto version = reinterpret_cast<ModuleVersion>(::dlsym(module, ModuleVersionName));
  auto open = reinterpret_cast<OpenEncoder>(::dlsym(module, OpenEncoderName));
  if (version == nullptr || open == nullptr) throw EncoderUnavailable(path + " is not a video encoder module");
  // C++ objects cross the module boundary, so both sides must agree on their layout before the
  // factory is called.
  if (std::strcmp(version(), SAMPLE_VERSION) != 0) {
    throw EncoderUnavailable("the video encoder " + path + " is version " + version() + ", not " + SAMPLE_VERSION);
  }
  return open;
}

}  // namespace

std::string defaultModulePath() {
  const std::string folder = executableFolder();
  const std::string beside = folder + "/" + ModuleName;
  if (::access(beside.c_str(), F_OK) == 0) return beside;
  return folder + "/" + InstalledFromBin + "/" + ModuleName;
}

std::unique_ptr<FrameEncoder> openEncoder(const EncoderDesc& desc, ByteSink& sink, const std::string& modulePath) {
  return std::unique_ptr<FrameEncoder>(load(modulePath)(desc, sink));
}

}  // namespace video
