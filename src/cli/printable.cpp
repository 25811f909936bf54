/*
 * Makes arbitrary bytes fit for a one-line message. printable walks the text, copying printable
 * ASCII and whole UTF-8 sequences and escaping the rest byte by byte. sequenceLength does the
 * decoding both for it and for characterLength, but only printable goes on to refuse controls and
 * line breaks.
 */
#include "cli/printable.h"

#include <cstdint>

namespace cli {
namespace {

constexpr unsigned char FirstPrintable = 0x20;
constexpr unsigned char Delete = 0x7F;
constexpr uint32_t LastC1Control = 0x9F;
constexpr uint32_t LineSeparator = 0x2028;
constexpr uint32_t ParagraphSeparator = 0x2029;
constexpr uint32_t FirstSurrogate = 0xD800;
constexpr uint32_t LastSurrogate = 0xDFFF;
constexpr uint32_t LastCodePoint = 0x10FFFF;

// The high four bits give the first digit, the low four the second: 0x1B becomes \x1B.
void appendEscaped(std::string& out, unsigned char byte) {
  const char* const digits = "0123456789ABCDEF";
  out += "\\x";
  out += digits[byte >> 4];
  out += digits[byte & 0xF];
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence of two to four bytes that
// starts at `at`, its code point in `codePoint`; or 0: no lead byte,
// truncated, overlong, a surrogate, beyond U+10FFFF.
size_t sequenceLength(const std::string& text, size_t at, uint32_t& codePoint) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  size_t length = 0;
  // The least code point that needs this length. C0 80 decodes to 0, below 0x80, and so is refused
  // as overlong.
  uint32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, codePoint = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, codePoint = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, codePoint = lead & 0x07, smallest = 0x10000;
  } else {
    return 0;
  }
  // Must precede the loop, which reads up to length - 1 bytes past the lead.
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[at + i]);
    if (!isContinuation(byte)) return 0;
    // Each continuation byte adds six bits: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9.
    codePoint = codePoint << 6 | (byte & 0x3F);
  }
  const bool wellFormed = codePoint >= smallest && codePoint <= LastCodePoint &&
                          (codePoint < FirstSurrogate || codePoint > LastSurrogate);
  return wellFormed ? length : 0;
}

// The same for a code point from U+00A0 up that neither breaks the line nor
// is a control; else 0.
size_t printableSequenceLength(const std::string& text, size_t at) {
  uint32_t codePoint = 0;
  const size_t length = sequenceLength(text, at, codePoint);
  // Where sequenceLength found no lead byte, codePoint is still 0 and the result is 0 as well.
  // After other failures length is 0 already, so a half-decoded codePoint does no harm.
  const bool breaksOrControls = codePoint <= LastC1Control || codePoint == LineSeparator ||
                                codePoint == ParagraphSeparator;
  return breaksOrControls ? 0 : length;
}

}  // namespace

std::string printable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[at]);
    if (byte >= FirstPrintable && byte < Delete) {
      out += text[at++];
      continue;
    }
    const size_t length = byte > Delete ? printableSequenceLength(text, at) : 0;
    if (length == 0) {
      // Only one byte is escaped before decoding starts afresh, so valid text right after a bad
      // byte is kept. The control U+0085, bytes C2 85, comes out as \xC2\x85: its second byte is
      // then met alone and is no lead byte.
      appendEscaped(out, byte);
      ++at;
    } else {
      out.append(text, at, length);
      at += length;
    }
  }
  return out;
}

std::string quoted(const std::string& text) { return "'" + printable(text) + "'"; }

// Counts any well-formed sequence, even one printable would escape: C2 85 is 2 bytes here. `at`
// must not lie beyond the end of the text.
size_t characterLength(const std::string& text, size_t at) {
  uint32_t codePoint = 0;
  const size_t length = sequenceLength(text, at, codePoint);
  return length == 0 ? 1 : length;
}

}  // namespace cli
