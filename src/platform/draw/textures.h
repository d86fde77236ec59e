#pragma once
// GL textures of the renderer: PNG files (loaded once), the paint textures of paintable
// surfaces (uploaded whole once, then only their changed rectangles), and plain ones.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/object/object.h"
#include "platform/ui/font.h"

namespace kel {

class PaintableSurface;

class Textures {
 public:
  Textures() = default;
  ~Textures();
  Textures(const Textures&) = delete;
  Textures& operator=(const Textures&) = delete;

  /// A 1 x 1 white texture (what an untextured sprite samples).
  uint32_t White();
  /// The texture of a PNG file (relative to the working folder or to assets/), sRGB with mipmaps;
  /// 0 when it cannot be read (warned once per file).
  uint32_t File(const std::string& path);
  /// The game's interface font (Quicksand Bold), read once from its baked atlas in
  /// assets/fonts/; null (warned once) when the atlas is missing or damaged: labels are then not
  /// drawn.
  const Font* InterfaceFont();
  /// The distance atlas of `font` (one channel).
  uint32_t FontAtlas(const Font& font);
  /// The paint texture of `surface`, brought up to date: the first use uploads it whole, later
  /// uses upload only the rectangle changed since. 0 when the surface cannot be built.
  uint32_t Paint(PaintableSurface& surface);
  /// Drops the textures of destroyed surfaces.
  void Purge();

  /// Bytes sent to the GPU for paint textures since the last call.
  int64_t TakePaintUploadBytes() { int64_t b = _paint_bytes; _paint_bytes = 0; return b; }

 private:
  struct PaintEntry {
    Ref<PaintableSurface> surface;
    uint32_t texture = 0;
  };
  uint32_t _white = 0;
  uint32_t _font = 0;
  const Font* _font_of = nullptr;
  std::unique_ptr<Font> _interface_font;
  bool _interface_font_read = false;
  std::unordered_map<std::string, uint32_t> _files;
  std::unordered_map<uint64_t, PaintEntry> _paint;  // by the surface's object id
  std::vector<uint64_t> _dead;
  int64_t _paint_bytes = 0;
};

/// Finds a data file: as given, else under assets/ of the working folder, else under the
/// source tree's assets/ beside the program (build/<preset>/keldron). Empty when missing.
std::string ResolveAssetPath(const std::string& path);

}  // namespace kel
