// Stop points, for test builds of the programs only (the programs have no
// such switch): SAMPLE_STOP_AT names a point of the program's work, and the
// process stops itself there with SIGSTOP, so that a test finds it stopped
// (Process::waitUntilStopped) and knows where it is while it sends its
// signal. Without SAMPLE_STOP_AT the build runs as the program does.
//
//   surface:N  the Nth surface's planes are allocated: inside the
//              generation, on whichever thread paints it
//   frame:N    the Nth frame clears to the sky (SAMPLE_STOP_AT_FRAMES builds)
//   encoding   the first PNG encoding begins (SAMPLE_STOP_AT_ENCODING builds)
//   sync:N     the Nth output file is synced, whole under its temporary
//              name and not yet under its own (SAMPLE_STOP_AT_SYNC builds)
//
// Each point stops the process once, the first time it is reached.
#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "texture/surface_texture.h"

#ifdef SAMPLE_STOP_AT_ENCODING
#include <png.h>
#endif

namespace {

enum class StopPoint { None, Surface, Frame, Encoding, Sync };

struct StopAt {
  StopPoint point = StopPoint::None;
  long count = 1;
};

// Read on first use, which may come before main (static constructors
// allocate); reading allocates nothing.
const StopAt& stopAt() {
  static const StopAt at = [] {
    StopAt parsed;
    const char* value = std::getenv("SAMPLE_STOP_AT");
    if (!value) return parsed;
    const struct {
      const char* prefix;
      StopPoint point;
    } names[] = {{"surface:", StopPoint::Surface},
                 {"frame:", StopPoint::Frame},
                 {"encoding", StopPoint::Encoding},
                 {"sync:", StopPoint::Sync}};
    for (const auto& name : names) {
      const size_t length = std::strlen(name.prefix);
      if (std::strncmp(value, name.prefix, length) != 0) continue;
      parsed.point = name.point;
      if (value[length] != '\0') parsed.count = std::strtol(value + length, nullptr, 10);
    }
    return parsed;
  }();
  return at;
}

std::atomic<long> reached{0};

void arriveAt(StopPoint point) {
  const StopAt& at = stopAt();
  if (at.point == point && reached.fetch_add(1) + 1 == at.count) raise(SIGSTOP);
}

}  // namespace

void* operator new(std::size_t size) {
  if (size == sizeof(SurfacePlanes)) arriveAt(StopPoint::Surface);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

// The other forms: support/operator_new_forms.cpp.

// The linker sends the program's calls of these to the __wrap_ forms
// (-Wl,--wrap=...), and __real_ is the library's own.
extern "C" {

#ifdef SAMPLE_STOP_AT_FRAMES
// A frame begins by setting the sky as its clear colour; the progress
// screens clear to black.
void __real_glClearColor(float red, float green, float blue, float alpha);
void __wrap_glClearColor(float red, float green, float blue, float alpha) {
  if (red != 0.0f || green != 0.0f || blue != 0.0f) arriveAt(StopPoint::Frame);
  __real_glClearColor(red, green, blue, alpha);
}
#endif

#ifdef SAMPLE_STOP_AT_SYNC
// An output file is synced once it is whole, before it is given its name.
int __real_fsync(int descriptor);
int __wrap_fsync(int descriptor) {
  arriveAt(StopPoint::Sync);
  return __real_fsync(descriptor);
}
#endif

#ifdef SAMPLE_STOP_AT_ENCODING
decltype(png_create_write_struct_2) __real_png_create_write_struct_2;
png_structp __wrap_png_create_write_struct_2(png_const_charp version, png_voidp error,
                                             png_error_ptr onError, png_error_ptr onWarning,
                                             png_voidp memory, png_malloc_ptr allocate,
                                             png_free_ptr release) {
  arriveAt(StopPoint::Encoding);
  return __real_png_create_write_struct_2(version, error, onError, onWarning, memory, allocate,
                                          release);
}
#endif
}
