/*
 * Turns a line of text into textured glyph boxes by moving a pen along it; the boxes are appended
 * to `out`, which is not cleared first.
 */
#include "platform/ui/font.h"

#include <algorithm>


namespace kel {
namespace {

// Next code point of UTF-8 text (invalid bytes read as '?').
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  // Keeps the lead byte's payload: 0xC3 gives 3, and a following 0xA9 makes 3 << 6 | 0x29 = 0xE9.
  uint32_t cp = c & (0x3F >> extra);
  for (; extra > 0 && i < s.size(); --extra) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return extra == 0 ? cp : '?';
}

}  // namespace

float Font::Layout(std::string_view text, float size, std::vector<GlyphQuad>& out) const {
  const float k = size / std::max(_d.cap_height, 1.0f);
  float pen = 0;
  int previous = -1;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = NextCodepoint(text, i);
    if (cp < kFirst || cp > kLast) cp = '?';
    const int index = static_cast<int>(cp) - kFirst;
    // The row is the earlier character: 'A' (33) then 'V' (54) reads entry 33 * 95 + 54 = 3189.
    if (previous >= 0) pen += _d.kern[static_cast<size_t>(previous * kCount + index)] * k;
    const Glyph& g = _d.glyphs[static_cast<size_t>(index)];
    if (g.has_box) {
      out.push_back({Vec2(pen + g.x0 * k, g.y0 * k), Vec2(pen + g.x1 * k, g.y1 * k), Vec2(g.u0, g.v0),
                     Vec2(g.u1, g.v1)});
    }
    pen += g.advance * k;
    previous = index;
  }
  return pen;
}

}  // namespace kel
