#pragma once
// For the parser's tests: what a call that should refuse its input said.
#include <string>

#include "cli/arguments.h"

namespace test_support {

// The message of the UsageError that `parse` throws, or "" if none.
template <typename Parse>
std::string usageMessage(Parse parse) {
  try {
    parse();
  } catch (const cli::UsageError& error) {
    return error.what();
  }
  return "";
}

}  // namespace test_support
