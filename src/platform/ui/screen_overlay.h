#pragma once
// Interface drawn by code instead of by scene objects: shapes and text that a system lays out
// afresh each frame (the settings panel and its gear button, money pops), drawn over the
// interface elements. Being no scene objects, they leave the scene, its saved state and its
// digest alone. Hit areas count as interface for the pointer (PointerOverInterface), so a touch
// on them never steers the game; the owner reads the touch itself.
//
// Coordinates are screen pixels from the bottom left, y up, like the input state's.

#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/debug_draw.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_rect.h"

namespace kel {

/// One thing to draw.
struct OverlayShape {
  enum class Kind : uint8_t { quad, text };
  Kind kind = Kind::quad;
  Vec2 corners[4];          // quad: bottom left, bottom right, top right, top left (may be turned)
  Vec2 half_size{0.0f};     // quad: half its width and height, for the rounding
  float radius = 0.0f;      // quad: corner radius in pixels
  float ring = 0.0f;        // quad: > 0 draws only a ring that wide
  Color color{1, 1, 1, 1};
  std::string text;         // text: one line
  Vec2 at{0.0f};            // text: the centre of the line's left end, middle or right end
  float size = 0.0f;        // text: letter height in pixels
  Color outline{0, 0, 0, 0};  // text: alpha 0 draws none
  int align = 0;            // text: -1 left end at `at`, 0 centred, 1 right end
};

/// One owner's shapes and hit areas, replaced whole whenever the owner redraws.
class OverlayLayer {
 public:
  void Clear() {
    _shapes.clear();
    _hits.clear();
  }
  /// A rectangle with rounded corners (`ring` > 0: only its outline, that wide).
  void Rect(const kel::Rect& r, const Color& color, float radius = 0.0f, float ring = 0.0f);
  /// A filled disc.
  void Disc(Vec2 centre, float radius, const Color& color);
  /// A rectangle of `size` centred on `centre`, turned by `degrees` anticlockwise.
  void TurnedRect(Vec2 centre, Vec2 size, float degrees, const Color& color, float radius = 0.0f);
  /// One line of text; `align` -1 puts its left end at `at`, 0 its middle, 1 its right end.
  void Text(const std::string& text, Vec2 at, float size, const Color& color, int align = 0,
            const Color& outline = Color{0, 0, 0, 0});
  /// A rectangle that holds touches: the pointer over it is over the interface.
  void HitArea(const kel::Rect& r) { _hits.push_back(r); }

  const std::vector<OverlayShape>& Shapes() const { return _shapes; }
  const std::vector<kel::Rect>& HitAreas() const { return _hits; }

 private:
  std::vector<OverlayShape> _shapes;
  std::vector<kel::Rect> _hits;
};

/// The scene's code-drawn interface (a scene system: `scene.System<ScreenOverlay>()`).
class ScreenOverlay : public SceneSystem {
 public:
  explicit ScreenOverlay(Scene&) {}
  /// A new layer, drawn after those added before it; it lives as long as the scene.
  OverlayLayer& AddLayer();
  /// True when a point lies in a hit area of any layer.
  bool Hit(Vec2 point) const;
  const std::vector<std::unique_ptr<OverlayLayer>>& Layers() const { return _layers; }

 private:
  std::vector<std::unique_ptr<OverlayLayer>> _layers;
};

}  // namespace kel
