/* Preloaded into the sanitizer run: dlclose keeps every shared object
 * loaded to the end of the process. The GL stack unloads its drivers
 * (Mesa's swrast_dri.so with LLVM in it) when a context or display closes;
 * LeakSanitizer, which looks at exit, would then find their allocations
 * unreachable and could name neither the frames nor the module, so no
 * suppression could tell them from ours. Kept loaded, their globals still
 * hold what they allocated, and what they do leak is named by module. */
int dlclose(void *handle) {
  (void)handle;
  return 0;
}
