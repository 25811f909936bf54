/*
 * Copies the current viewport's colours or depths out of the GL into a vector, then turns the rows
 * over so that callers count y from the top. Both readers ask the GL for the viewport, so the
 * result's size follows whatever was last set there. The pack alignment, and for colours the read
 * buffer, stay changed afterwards.
 */
#include "support/probes.h"

#include <algorithm>

#include "render/gl_api.h"

namespace test_support {
namespace {

constexpr int BytesPerPixel = 4;

struct Viewport {
  GLint x, y, width, height;
};

Viewport currentViewport() {
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  return {viewport[0], viewport[1], viewport[2], viewport[3]};
}

// The GL's rows run bottom up; the probes' top down.
template <typename Element>
std::vector<Element> topDown(const std::vector<Element>& bottomUp, size_t row, int32_t rows) {
  std::vector<Element> flipped(bottomUp.size());
  // `row` counts elements, not bytes: 4 * width for colours, width for depths. With 3 rows, y = 0
  // takes source row 2.
  for (int32_t y = 0; y < rows; ++y)
    std::copy_n(&bottomUp[(rows - 1 - y) * row], row, &flipped[y * row]);
  return flipped;
}

}  // namespace

Rgba Pixels::at(int32_t x, int32_t yFromTop) const {
  // With width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36. Nothing checks the range.
  const uint8_t* p = &rgba[(static_cast<size_t>(yFromTop) * width + x) * BytesPerPixel];
  return {p[0], p[1], p[2], p[3]};
}

float Depths::at(int32_t x, int32_t yFromTop) const {
  return values[static_cast<size_t>(yFromTop) * width + x];
}

Pixels readPixels(unsigned buffer) {
  const Viewport viewport = currentViewport();
  const size_t row = static_cast<size_t>(viewport.width) * BytesPerPixel;
  std::vector<uint8_t> bottomUp(row * viewport.height);
  glReadBuffer(buffer);
  // Rows must follow each other unpadded, as the vector is sized: an alignment of 8 would stretch
  // 12-byte rows to 16.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(viewport.x, viewport.y, viewport.width, viewport.height, GL_RGBA, GL_UNSIGNED_BYTE,
               bottomUp.data());
  return {viewport.width, viewport.height, topDown(bottomUp, row, viewport.height)};
}

Depths readDepths() {
  const Viewport viewport = currentViewport();
  const size_t row = static_cast<size_t>(viewport.width);
  std::vector<float> bottomUp(row * viewport.height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(viewport.x, viewport.y, viewport.width, viewport.height, GL_DEPTH_COMPONENT,
               GL_FLOAT, bottomUp.data());
  return {viewport.width, viewport.height, topDown(bottomUp, row, viewport.height)};
}

}  // namespace test_support
