// A stop signal that comes just before a name is removed, preloaded into
// the real tools (LD_PRELOAD): where SAMPLE_STOP_BEFORE_UNLINK names a file
// (by its name alone), unlink() of that name first raises SIGTERM at the
// process, so that the tool's handler finds it between making and removing
// the name, a window of two calls otherwise.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int unlink(const char* path) {
  static int (*removeName)(const char*) = NULL;
  if (!removeName) removeName = (int (*)(const char*))dlsym(RTLD_NEXT, "unlink");
  const char* watched = getenv("SAMPLE_STOP_BEFORE_UNLINK");
  const char* slash = strrchr(path, '/');
  if (watched && strcmp(slash ? slash + 1 : path, watched) == 0) raise(SIGTERM);
  return removeName(path);
}
