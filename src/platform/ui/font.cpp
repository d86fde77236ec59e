/*
 * Bakes a TrueType file into a distance-field atlas with metrics, then places text from those
 * tables alone. Load renders the glyphs first, packs them on shelves once their sizes are known
 * and copies them into the atlas; Layout scales the baked boxes, advances and kerning to the
 * wanted letter height. Interface keeps one shared font.
 */
#include "platform/ui/font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/log/log.h"

namespace kel {
namespace {

constexpr int kFirst = 32, kLast = 126, kCount = kLast - kFirst + 1;
constexpr float kBakeHeight = 64.0f;
// The field drops by 30 per pixel from 180 on the edge, so it reaches 0 after 180 / 30 = 6 pixels,
// which is this padding. Change these numbers together, along with kEdge and kDistanceScale.
constexpr int kPadding = 6;

// Next code point of UTF-8 text (invalid bytes read as '?').
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  // The lead byte keeps 5, 4 or 3 low bits for 1, 2 or 3 following bytes: C3 A9 gives 3, then 3 *
  // 64 + 41 = 233.
  uint32_t cp = c & (0x3F >> extra);
  for (; extra > 0 && i < s.size(); --extra) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return extra == 0 ? cp : '?';
}

}  // namespace

std::unique_ptr<Font> Font::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the font " + path;
    return nullptr;
  }
  auto font = std::unique_ptr<Font>(new Font());
  font->_file.assign(std::istreambuf_iterator<char>(in), {});
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, font->_file.data(), stbtt_GetFontOffsetForIndex(font->_file.data(), 0))) {
    error = path + " is not a TrueType font";
    return nullptr;
  }
  const float scale = stbtt_ScaleForPixelHeight(&info, kBakeHeight);
  font->_baked = kBakeHeight;
  int x0, y0, x1, y1;
  // The top of 'H' above the baseline, in baked pixels; without that glyph 0.7 * 64 = 44.8 stands
  // in.
  font->_cap_height = stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1) ? static_cast<float>(y1) * scale
                                                                            : kBakeHeight * 0.7f;
  // Bake every glyph, then pack them on shelves.
  struct Bitmap {
    unsigned char* pixels;
    int w, h, xoff, yoff;
  };
  std::vector<Bitmap> bitmaps(kCount);
  font->_glyphs.resize(kCount);
  for (int i = 0; i < kCount; ++i) {
    int advance = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info, kFirst + i, &advance, &lsb);
    font->_glyphs[static_cast<size_t>(i)].advance = static_cast<float>(advance) * scale;
    Bitmap& b = bitmaps[static_cast<size_t>(i)];
    // Null for a glyph without an outline, such as the space, which keeps its advance but gets no
    // box or atlas place.
    b.pixels = stbtt_GetCodepointSDF(&info, scale, kFirst + i, kPadding, 180, 30.0f, &b.w, &b.h, &b.xoff, &b.yoff);
  }
  font->_kern.resize(static_cast<size_t>(kCount * kCount));
  for (int a = 0; a < kCount; ++a)
    for (int b = 0; b < kCount; ++b)
      font->_kern[static_cast<size_t>(a * kCount + b)] =
          static_cast<float>(stbtt_GetCodepointKernAdvance(&info, kFirst + a, kFirst + b)) * scale;
  const int width = 512;
  int x = 1, y = 1, shelf = 0;
  std::vector<std::pair<int, int>> place(kCount);
  for (int i = 0; i < kCount; ++i) {
    const Bitmap& b = bitmaps[static_cast<size_t>(i)];
    if (!b.pixels) continue;
    // One texel stays free on the right too: at x = 470 a glyph 41 wide still fits, while one 42
    // wide opens a new shelf.
    if (x + b.w + 1 > width) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    place[static_cast<size_t>(i)] = {x, y};
    x += b.w + 1;
    shelf = std::max(shelf, b.h);
  }
  // y does not yet include the last shelf: y = 200 with shelf = 60 needs 261 rows, so the height
  // doubles to 512.
  int height = 64;
  while (height < y + shelf + 1) height *= 2;
  font->_atlas_w = width;
  font->_atlas_h = height;
  font->_atlas.assign(static_cast<size_t>(width * height), 0);
  for (int i = 0; i < kCount; ++i) {
    Bitmap& b = bitmaps[static_cast<size_t>(i)];
    if (!b.pixels) continue;
    const auto [px, py] = place[static_cast<size_t>(i)];
    for (int r = 0; r < b.h; ++r)
      std::copy_n(b.pixels + r * b.w, b.w, font->_atlas.begin() + (py + r) * width + px);
    Glyph& g = font->_glyphs[static_cast<size_t>(i)];
    g.has_box = true;
    g.x0 = static_cast<float>(b.xoff);
    g.x1 = static_cast<float>(b.xoff + b.w);
    // yoff runs downward from the baseline to the bitmap's top, so the signs flip: yoff -50 with
    // height 60 gives y0 = -10 and y1 = 50.
    g.y0 = static_cast<float>(-(b.yoff + b.h));
    g.y1 = static_cast<float>(-b.yoff);
    g.u0 = static_cast<float>(px) / static_cast<float>(width);
    g.u1 = static_cast<float>(px + b.w) / static_cast<float>(width);
    g.v0 = static_cast<float>(py + b.h) / static_cast<float>(height);  // bottom of the glyph
    g.v1 = static_cast<float>(py) / static_cast<float>(height);
    stbtt_FreeSDF(b.pixels, nullptr);
  }
  return font;
}

Font* Font::Interface() {
  static std::unique_ptr<Font> font;
  static bool tried = false;
  if (!tried) {
    // Set before the search, so a failed one is neither repeated nor logged again.
    tried = true;
    const char* candidates[] = {"/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    std::string error;
    for (const char* path : candidates) {
      if (!std::filesystem::exists(path)) continue;
      font = Load(path, error);
      if (font) break;
    }
    if (!font) log::Warning("no interface font found (install fonts-quicksand): labels are not drawn");
  }
  return font.get();
}

float Font::Layout(std::string_view text, float size, std::vector<GlyphQuad>& out) const {
  // Capitals 44.8 baked pixels tall and a size of 22.4 give k = 0.5; the floor of 1 prevents
  // division by zero. Quads are appended to out, which is not cleared here.
  const float k = size / std::max(_cap_height, 1.0f);
  float pen = 0;
  int previous = -1;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = NextCodepoint(text, i);
    if (cp < kFirst || cp > kLast) cp = '?';
    const int index = static_cast<int>(cp) - kFirst;
    if (previous >= 0) pen += _kern[static_cast<size_t>(previous * kCount + index)] * k;
    const Glyph& g = _glyphs[static_cast<size_t>(index)];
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
