#pragma once
// The baked font atlas as the game keeps it in its assets: a text file of the metrics (one line
// per glyph, one per kerning pair that is not zero, floats written so they read back to the same
// bits) beside a grey PNG of the distance atlas.
//
//   keldron font atlas 1
//   source Quicksand-Bold.ttf
//   image quicksand-bold-sdf.png 512 256
//   baked 64 cap 44.8
//   glyph 65 37.1 -0.7 -6 38.2 51 0.0351 0.4 0.111 0.199 1      (code, advance, box, texture, has box)
//   kern 65 86 -1.5
//   end

#include <memory>
#include <string>

#include "platform/ui/font.h"

namespace kel {

class FontAtlasFile {
 public:
  /// The interface font's atlas, inside the assets folder.
  static constexpr const char* kInterface = "fonts/quicksand-bold-sdf.txt";

  /// Reads the metrics at `path` and the image they name (beside them); null with `error` set
  /// (naming the file and line) when either is missing, damaged or does not match the other.
  static std::unique_ptr<Font> Read(const std::string& path, std::string& error);
  /// Writes `font` as `base`.txt and `base`.png; `source` names the font file it was baked from.
  static bool Write(const Font& font, const std::string& base, const std::string& source, std::string& error);
};

}  // namespace kel
