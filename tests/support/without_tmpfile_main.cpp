// without-tmpfile PROGRAM [ARGUMENT...]: runs the program on filesystems
// that seem to lack O_TMPFILE (see without_tmpfile.h).
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/without_tmpfile.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: without-tmpfile PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  const std::string failure = test_support::refuseUnnamedTemporaryFiles();
  if (!failure.empty()) {
    std::fprintf(stderr, "without-tmpfile: cannot install the filter: %s\n", failure.c_str());
    return 2;
  }
  ::execvp(argv[1], argv + 1);
  std::perror(argv[1]);
  return 127;
}
