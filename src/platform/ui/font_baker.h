#pragma once
// Bakes a TrueType font into a signed-distance atlas (stb_truetype). Run ahead of time by
// tools/make_font_atlas, whose output the game reads; the game itself never bakes.

#include <memory>
#include <string>

#include "platform/ui/font.h"

namespace kel {

class FontBaker {
 public:
  /// The printable ASCII glyphs of the TrueType file at `path`, baked 64 pixels high with six
  /// pixels of distance round each; null with `error` set when the file cannot be read or is no
  /// TrueType font. The same file gives the same bytes every time.
  static std::unique_ptr<Font> Bake(const std::string& path, std::string& error);
};

}  // namespace kel
