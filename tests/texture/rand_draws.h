#pragma once
// Counting rand() draws: run an operation from a seed, then find where the
// generator stands in the same seed's sequence.
#include <cstdlib>
#include <memory>
#include <vector>

#include "texture/surface_texture.h"

namespace testing_support {

constexpr int DrawSearchLimit = 20000;
constexpr int DrawSignatureLength = 6;

template <class Operation>
int drawsConsumed(unsigned seed, Operation operation) {
  srand(seed);
  operation();
  std::vector<int> after;
  for (int i = 0; i < DrawSignatureLength; ++i) after.push_back(rand());
  srand(seed);
  std::vector<int> sequence;
  for (int i = 0; i < DrawSearchLimit + DrawSignatureLength; ++i) sequence.push_back(rand());
  for (int start = 0; start <= DrawSearchLimit; ++start) {
    if (std::equal(after.begin(), after.end(), sequence.begin() + start)) return start;
  }
  return -1;
}

// The first n values of a seed's sequence.
inline std::vector<int> drawsOf(unsigned seed, int n) {
  srand(seed);
  std::vector<int> values;
  for (int i = 0; i < n; ++i) values.push_back(rand());
  return values;
}

inline std::unique_ptr<SurfaceTexture> blankTexture() { return std::make_unique<SurfaceTexture>(); }

// Every texel the colour, every height 0.
inline std::unique_ptr<SurfaceTexture> filledTexture(PackedColour colour) {
  auto texture = blankTexture();
  texture->fill(colour);
  return texture;
}

inline int texelIndex(int x, int y) { return y * TextureSize + x; }

}  // namespace testing_support
