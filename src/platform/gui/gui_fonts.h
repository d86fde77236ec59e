#pragma once
// Fonts of the immediate-mode interface (inside platform/ui only). Each text size asked for is
// baked at that exact size, so text stays sharp at any screen scale: a size first asked for in a
// frame is drawn that frame from the nearest baked size, scaled, and baked before the next frame.

#include <map>
#include <string>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace kel::gui {

class GuiFonts {
 public:
  /// Sizes are held within these bounds (pixels).
  static constexpr int kMinSize = 6;
  static constexpr int kMaxSize = 128;
  /// Beyond this many baked sizes, new sizes are drawn scaled from the nearest one.
  static constexpr size_t kMaxBaked = 8;

  /// Adds the skin's size to `atlas` (the atlas is then built by whoever uploads it).
  void Init(ImFontAtlas& atlas);
  /// The font to draw `size` pixels with, and the scale to draw it at (1 once that size is baked).
  ImFont* For(int size, float& scale);
  /// Adds the sizes asked for since the last call; true when the atlas must be built and uploaded again.
  bool AddPending();
  /// Forgets every font (the atlas is cleared by its owner).
  void Clear();
  /// The file the fonts come from; empty when the built-in font serves.
  const std::string& File() const { return _file; }

 private:
  ImFont* Add(int size);

  ImFontAtlas* _atlas = nullptr;
  std::string _file;
  std::map<int, ImFont*> _baked;
  std::vector<int> _pending;
};

}  // namespace kel::gui
