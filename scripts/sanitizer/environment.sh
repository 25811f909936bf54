# The settings of the sanitizer and thread runs, shared by scripts/test.sh
# and scripts/flake-hunt.sh. Sourced with $top set to the source tree; sets
#   keep_loaded             where the preloaded keep-loaded.so is built
#   sanitize_environment    the sanitizer run's variables
#   thread_environment      the ThreadSanitizer run's
# and build_keep_loaded, which builds keep-loaded.so (status 1 on failure).
#
# AddressSanitizer and UndefinedBehaviorSanitizer: any report ends the
# process with 97, a code no program here uses, and LeakSanitizer checks
# every exit. The GL stack's drivers stay loaded to the end (dlclose does
# nothing, keep_loaded.c), so that their memory is still reachable and their
# few leaks are named by module and suppressed (leak_suppressions.txt,
# third-party only); being preloaded ahead of the ASan runtime, it needs
# verify_asan_link_order=0. intercept_tls_get_addr=0: the runtime's record
# of dynamic TLS goes stale in some GL tests (an entry at address 0x870),
# and LeakSanitizer's scan of it crashed; the static TLS and every stack are
# still scanned. ThreadSanitizer: any report ends the test with 98.
keep_loaded=$top/build/keep-loaded.so
sanitize_environment=(
  ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0:verify_asan_link_order=0:exitcode=97:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1
  LSAN_OPTIONS=suppressions=$top/scripts/sanitizer/leak_suppressions.txt:print_suppressions=0
  LD_PRELOAD=$keep_loaded
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=97)
thread_environment=(TSAN_OPTIONS=halt_on_error=1:exitcode=98)

build_keep_loaded() {
  mkdir -p "$(dirname "$keep_loaded")" &&
    cc -shared -fPIC -O2 -o "$keep_loaded" "$top/scripts/sanitizer/keep_loaded.c"
}
