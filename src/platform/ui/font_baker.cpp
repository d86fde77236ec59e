/*
 * Renders one distance bitmap for each character, packs them into a single atlas 512 pixels wide
 * and records the metrics in pixels at the baked size. The work runs in passes: outlines to
 * bitmaps, kerning, a place for each bitmap, then the atlas height, which must be known before
 * pixels are copied and texture coordinates worked out. Each bitmap belongs to stb until the last
 * pass frees it.
 */
#include "platform/ui/font_baker.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace kel {
namespace {

constexpr int kFirst = Font::kFirst, kCount = Font::kCount;
constexpr float kBakeHeight = 64.0f;
constexpr int kPadding = 6;

}  // namespace

std::unique_ptr<Font> FontBaker::Bake(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the font " + path;
    return nullptr;
  }
  // stbtt_fontinfo points into these bytes instead of copying them, so the vector must outlive
  // every stbtt call below.
  const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in), {}};
  stbtt_fontinfo info;
  const int offset = file.empty() ? -1 : stbtt_GetFontOffsetForIndex(file.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&info, file.data(), offset)) {
    error = path + " is not a TrueType font";
    return nullptr;
  }
  Font::Data font;
  // Font units to pixels, such that the span from highest ascender to lowest descender, not the
  // capital height, is 64 pixels.
  const float scale = stbtt_ScaleForPixelHeight(&info, kBakeHeight);
  font.baked = kBakeHeight;
  int x0, y0, x1, y1;
  // The top of "H" above the baseline gives the capital height; without a box for it, 64 * 0.7 =
  // 44.8 is used.
  font.cap_height = stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1) ? static_cast<float>(y1) * scale
                                                                            : kBakeHeight * 0.7f;
  // Bake every glyph, then pack them on shelves.
  struct Bitmap {
    unsigned char* pixels;
    int w, h, xoff, yoff;
  };
  std::vector<Bitmap> bitmaps(kCount);
  font.glyphs.resize(kCount);
  for (int i = 0; i < kCount; ++i) {
    int advance = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info, kFirst + i, &advance, &lsb);
    font.glyphs[static_cast<size_t>(i)].advance = static_cast<float>(advance) * scale;
    Bitmap& b = bitmaps[static_cast<size_t>(i)];
    // The outline gets the value 180 and each pixel outwards takes off 30, so the field reaches 0
    // after 180 / 30 = 6 pixels, just the padding. A character with no outline, such as the space,
    // yields null.
    b.pixels = stbtt_GetCodepointSDF(&info, scale, kFirst + i, kPadding, 180, 30.0f, &b.w, &b.h, &b.xoff, &b.yoff);
  }
  font.kern.resize(static_cast<size_t>(kCount * kCount));
  for (int a = 0; a < kCount; ++a)
    for (int b = 0; b < kCount; ++b)
      font.kern[static_cast<size_t>(a * kCount + b)] =
          static_cast<float>(stbtt_GetCodepointKernAdvance(&info, kFirst + a, kFirst + b)) * scale;
  const int width = 512;
  int x = 1, y = 1, shelf = 0;
  std::vector<std::pair<int, int>> place(kCount);
  for (int i = 0; i < kCount; ++i) {
    const Bitmap& b = bitmaps[static_cast<size_t>(i)];
    if (!b.pixels) continue;
    // A row ends when the bitmap and its one-pixel gap no longer fit: at x = 470 a width of 45
    // gives 516, over 512. The next row starts below the tallest bitmap of this one.
    if (x + b.w + 1 > width) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    place[static_cast<size_t>(i)] = {x, y};
    x += b.w + 1;
    shelf = std::max(shelf, b.h);
  }
  // Doubles until the last row and its gap fit: y = 200 with a shelf of 60 needs 261, so the
  // height goes from 64 to 512.
  int height = 64;
  while (height < y + shelf + 1) height *= 2;
  font.atlas_w = width;
  font.atlas_h = height;
  font.atlas.assign(static_cast<size_t>(width * height), 0);
  for (int i = 0; i < kCount; ++i) {
    Bitmap& b = bitmaps[static_cast<size_t>(i)];
    if (!b.pixels) continue;
    const auto [px, py] = place[static_cast<size_t>(i)];
    for (int r = 0; r < b.h; ++r)
      std::copy_n(b.pixels + r * b.w, b.w, font.atlas.begin() + (py + r) * width + px);
    Font::Glyph& g = font.glyphs[static_cast<size_t>(i)];
    g.has_box = true;
    g.x0 = static_cast<float>(b.xoff);
    g.x1 = static_cast<float>(b.xoff + b.w);
    // stb measures downwards from the baseline and the glyph box upwards, so signs and ends swap:
    // yoff = -50 and h = 56 give y0 = -6 and y1 = 50.
    g.y0 = static_cast<float>(-(b.yoff + b.h));
    g.y1 = static_cast<float>(-b.yoff);
    g.u0 = static_cast<float>(px) / static_cast<float>(width);
    g.u1 = static_cast<float>(px + b.w) / static_cast<float>(width);
    g.v0 = static_cast<float>(py + b.h) / static_cast<float>(height);  // bottom of the glyph
    g.v1 = static_cast<float>(py) / static_cast<float>(height);
    stbtt_FreeSDF(b.pixels, nullptr);
  }
  return std::make_unique<Font>(std::move(font));
}

}  // namespace kel
