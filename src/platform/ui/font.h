#pragma once
// A font baked once into a signed-distance atlas (one byte a texel: 0.7 on the glyph's edge,
// more inside), so text stays sharp at every size. Drawing uploads the atlas; layout is here.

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

  /// Bakes the printable ASCII glyphs of a TrueType file; null with `error` set when it cannot.
  static std::unique_ptr<Font> Load(const std::string& path, std::string& error);
  /// The game's interface font: Quicksand Bold where installed, else a system sans.
  static Font* Interface();

  int32_t AtlasWidth() const { return _atlas_w; }
  int32_t AtlasHeight() const { return _atlas_h; }
  const std::vector<uint8_t>& Atlas() const { return _atlas; }

  /// Lays out one line of UTF-8 text at a letter height of `size` pixels (the size of capitals
  /// and digits); characters the font lacks show as '?'. Returns the line's advance width.
  float Layout(std::string_view text, float size, std::vector<GlyphQuad>& out) const;
  /// Cap height over the baked size's em (how tall capitals are per pixel of size).
  float CapHeight() const { return _cap_height; }

 private:
  struct Glyph {
    float advance = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box relative to the pen, y up, baked pixels
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    bool has_box = false;
  };
  std::vector<uint8_t> _file;
  std::vector<Glyph> _glyphs;  // 32..126
  std::vector<float> _kern;    // pair advances, 95 x 95
  std::vector<uint8_t> _atlas;
  int32_t _atlas_w = 0, _atlas_h = 0;
  float _baked = 0;       // pixel height the glyphs were baked at
  float _cap_height = 0;  // in baked pixels
};

}  // namespace kel
