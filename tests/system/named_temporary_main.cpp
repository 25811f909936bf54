// The output file's tests once more, on what looks like a filesystem
// without O_TMPFILE: the named temporary file must do all the same; and
// (PLAIN_FILESYSTEM) on one that has no rename flags or hard links either,
// where it is put in place by a look at the name and a plain rename.
#include <gtest/gtest.h>

#include <string>

#include "support/without_tmpfile.h"

namespace {

std::string filterFailure;

class WithoutUnnamedFiles : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!filterFailure.empty()) GTEST_SKIP() << "no seccomp filter: " << filterFailure;
  }
};

}  // namespace

int main(int argc, char** argv) {
#if PLAIN_FILESYSTEM
  filterFailure = test_support::refuseUnnamedFilesRenameFlagsAndLinks();
#else
  filterFailure = test_support::refuseUnnamedTemporaryFiles();
#endif
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new WithoutUnnamedFiles);
  return RUN_ALL_TESTS();
}
