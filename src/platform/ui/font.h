#pragma once
// A font as a signed-distance atlas (one byte a texel: 0.7 on the glyph's edge, more inside), so
// text stays sharp at every size. The atlas is baked ahead of time (font_baker.h, run by
// tools/make_font_atlas) and read from the game's assets (font_atlas_file.h); drawing uploads
// it; layout is here.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

namespace kel {

/// One glyph placed by Layout: its box in pixels from the text's origin (left end of the
/// baseline, y up) and its place in the atlas (texture coordinates, v down the atlas rows).
struct GlyphQuad {
  Vec2 min, max;
  Vec2 uv_min, uv_max;
};

class Font {
 public:
  /// The atlas value on a glyph's edge.
  static constexpr float kEdge = 180.0f / 255.0f;
  /// Atlas values per pixel of the baked size, away from the edge.
  static constexpr float kDistanceScale = 30.0f / 255.0f;
  /// The characters an atlas holds: printable ASCII.
  static constexpr int kFirst = 32, kLast = 126, kCount = kLast - kFirst + 1;

  struct Glyph {
    float advance = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box relative to the pen, y up, baked pixels
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    bool has_box = false;
  };
  /// Everything a font is: what the baker makes and the atlas file holds.
  struct Data {
    std::vector<Glyph> glyphs;  // kCount, from kFirst
    std::vector<float> kern;    // pair advances, kCount x kCount (first x second)
    std::vector<uint8_t> atlas;
    int32_t atlas_w = 0, atlas_h = 0;
    float baked = 0;       // pixel height the glyphs were baked at
    float cap_height = 0;  // in baked pixels
  };

  /// A font of `data`, which must be whole (Data's sizes agree; FontAtlasFile checks them).
  explicit Font(Data data) : _d(std::move(data)) {}

  int32_t AtlasWidth() const { return _d.atlas_w; }
  int32_t AtlasHeight() const { return _d.atlas_h; }
  const std::vector<uint8_t>& Atlas() const { return _d.atlas; }
  const Data& data() const { return _d; }

  /// Lays out one line of UTF-8 text at a letter height of `size` pixels (the size of capitals
  /// and digits); characters the font lacks show as '?'. Returns the line's advance width.
  float Layout(std::string_view text, float size, std::vector<GlyphQuad>& out) const;
  /// Cap height over the baked size's em (how tall capitals are per pixel of size).
  float CapHeight() const { return _d.cap_height; }

 private:
  Data _d;
};

}  // namespace kel
