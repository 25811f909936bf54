// A GL whose buffer swap never returns, preloaded into the real demo
// (LD_PRELOAD) for the test of its stop watchdog: once the file that
// SAMPLE_NEVER_RETURNING_SWAP names exists, the next call of
// SDL_GL_SwapWindow stops the process (SIGSTOP), so the test knows where it
// is, and from then on never returns, as a driver waiting for a thread that
// was never started. Until then every swap is SDL's own.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;

void SDL_GL_SwapWindow(SDL_Window* window) {
  const char* trigger = getenv("SAMPLE_NEVER_RETURNING_SWAP");
  if (trigger && access(trigger, F_OK) == 0) {
    raise(SIGSTOP);
    for (;;) pause();
  }
  static void (*sdlSwap)(SDL_Window*) = NULL;
  if (!sdlSwap) sdlSwap = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  sdlSwap(window);
}
