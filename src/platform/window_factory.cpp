// Which backends there are, in the order they are tried. A new backend is
// one file that defines its create function, plus its line here.
#include "platform/window.h"

namespace platform {

std::unique_ptr<Window> createSdlWindow(const WindowRequest& request, std::string& failure);

namespace {

using CreateBackendWindow = std::unique_ptr<Window> (*)(const WindowRequest&, std::string&);

constexpr CreateBackendWindow Backends[] = {createSdlWindow};

}  // namespace

std::unique_ptr<Window> createWindow(const WindowRequest& request, std::string& failure) {
  for (CreateBackendWindow create : Backends) {
    std::unique_ptr<Window> window = create(request, failure);
    if (window) return window;
  }
  return nullptr;
}

}  // namespace platform
