// The output file's tests once more, on what looks like a filesystem
// without O_TMPFILE: the named temporary file must do all the same.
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
  filterFailure = test_support::refuseUnnamedTemporaryFiles();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new WithoutUnnamedFiles);
  return RUN_ALL_TESTS();
}
