// The kernel's answer near a limit of the user's threads, made certain:
// preloaded into the real tools (LD_PRELOAD), where
// SAMPLE_REFUSED_STARTS_AFTER_JOIN is a number K, the next K calls of
// pthread_create after every pthread_join that returns are refused with
// EAGAIN, as the kernel refuses a start while it still counts the thread
// just joined (RLIMIT_NPROC). Each refusal adds a line to the file that
// SAMPLE_REFUSED_STARTS_LOG names, so that a test sees the path was taken.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int refusalsAfterEachJoin(void) {
  const char* count = getenv("SAMPLE_REFUSED_STARTS_AFTER_JOIN");
  return count ? atoi(count) : 0;
}

// Starts still to refuse since the last join.
static int refusalsLeft = 0;

static void noteRefusal(void) {
  const char* log = getenv("SAMPLE_REFUSED_STARTS_LOG");
  if (!log) return;
  const int file = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (file < 0) return;
  static const char line[] = "refused\n";
  if (write(file, line, sizeof line - 1) < 0) {
    // Nothing to say it with: the test then sees no refusal.
  }
  close(file);
}

int pthread_join(pthread_t thread, void** result) {
  static int (*join)(pthread_t, void**) = NULL;
  if (!join) join = (int (*)(pthread_t, void**))dlsym(RTLD_NEXT, "pthread_join");
  const int error = join(thread, result);
  if (error == 0) __atomic_store_n(&refusalsLeft, refusalsAfterEachJoin(), __ATOMIC_SEQ_CST);
  return error;
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*run)(void*), void* argument) {
  static int (*create)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) = NULL;
  if (!create)
    create = (int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*))dlsym(RTLD_NEXT, "pthread_create");
  int left = __atomic_load_n(&refusalsLeft, __ATOMIC_SEQ_CST);
  while (left > 0) {
    if (__atomic_compare_exchange_n(&refusalsLeft, &left, left - 1, 0, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
      noteRefusal();
      return EAGAIN;
    }
  }
  return create(thread, attributes, run, argument);
}
