#pragma once
// The developer aid behind --digest: one hash of the game's state, so two runs can be compared
// at a glance. It covers every saved key and value (as committed), the world placement of every
// scene object (position, rotation and scale, hidden objects too, in the scene's own order: top
// level first, depth first, parent before children) and the texels of every paint texture. It is
// taken at the end of the frame that fires the level signal `win` (once its save is committed),
// so frames played after the win (bots walking back, money flying, the camera) leave it alone;
// a run that ends before winning takes it at its end.

#include <cstdint>
#include <string>

#include "platform/scene/scene.h"

namespace kel {
class AppExtensions;
class PaintableSurface;
}

namespace devtools {

/// Slash-separated names from the top level down to `object` ("Road/Union 1/A1").
std::string PathOf(const kel::SceneObject& object);
/// FNV-1a of the surface's texels (RGBA, row by row); the empty hash when it has no texture.
uint64_t PaintHash(kel::PaintableSurface& surface);

/// Remembers the digest at the win.
class GameDigest : public kel::SceneSystem {
 public:
  explicit GameDigest(kel::Scene& scene);
  /// The digest of the scene as it stands (and of its save store's values).
  static uint64_t Of(const kel::Scene& scene);
  /// Called after every frame: takes the digest once the win was fired.
  void AfterFrame();
  /// The line printed at the end of the run.
  std::string Line() const;

 private:
  kel::Scene& _scene;
  bool _taken = false;
  int64_t _frame = 0;  // the frame the digest was taken at
  uint64_t _digest = 0;
};

}  // namespace devtools

namespace digest {

/// Declares --digest and adds the calls that take the digest and print it.
void Install(kel::AppExtensions& app);

}  // namespace digest
