#pragma once
// SHA-256 over bytes fed in pieces, for digests that pin generated data.
#include <cstddef>
#include <cstdint>
#include <string>

namespace test_support {

class Sha256 {
 public:
  Sha256();
  void add(const void* bytes, size_t length);
  // The digest as 64 lower-case hex digits; ends the computation.
  std::string hex();

 private:
  void compress(const uint8_t* block);

  uint32_t state[8];
  uint8_t pending[64];
  size_t pendingLength = 0;
  uint64_t totalLength = 0;
};

}  // namespace test_support
