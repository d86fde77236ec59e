#pragma once
// How paint surfaces are drawn beyond their texels: a surface may be shown cleaner than its
// texture is, its texels drawn partly or wholly in one clean colour and without the dirt look.
// It is a drawing matter only: no texel, no change counter and nothing saved ever sees it, so a
// finished stage can look finished while its counters keep counting what was painted.

#include <vector>

#include "platform/math/math.h"
#include "platform/scene/debug_draw.h"
#include "platform/object/object_id.h"
#include "platform/scene/scene.h"

namespace kel {

/// The scene's drawing-side looks of paint surfaces (a scene system: `scene.System<PaintLook>()`).
class PaintLook : public SceneSystem {
 public:
  /// How clean a surface is drawn: `amount` 0 is its texture as painted, 1 is all `color`.
  struct Clean {
    ObjectId surface;
    float amount = 0.0f;
    Color color{1, 1, 1, 1};
  };

  explicit PaintLook(Scene&) {}
  /// Draws the surface (a PaintableSurface's id) `amount` of the way to `color` from now on.
  void SetClean(ObjectId surface, float amount, const Color& color);
  /// The look of a surface, or null when it is drawn as painted.
  const Clean* Find(ObjectId surface) const;
  /// Draws every surface as painted again.
  void Clear() { _clean.clear(); }

 private:
  std::vector<Clean> _clean;
};

}  // namespace kel
