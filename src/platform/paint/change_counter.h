#pragma once
// Counts the texels of one paintable surface that paint has moved away from its reference state.

#include <cstdint>

#include "platform/scene/component.h"

namespace kel {

class PaintableSurface;

/// Counts the texels of the PaintableSurface on its own object whose largest channel difference
/// from the reference exceeds `threshold` (compared in 1/255 steps). Every stamp keeps the count up
/// to date, whether or not the counter is shown. The first read after the surface is built
/// counts the whole texture once; every later read is constant time.
class ChangeCounter : public Component {
 public:
  /// Largest channel difference, 0..1, that still counts as unchanged.
  float threshold = 0.1f;

  ~ChangeCounter() override;

  /// The count, in constant time (0 when the object has no paintable surface).
  int32_t Count() const;
  /// A full recount from the texture, for tests and benchmarks: always equals Count().
  int32_t Recount() const;
  /// The threshold as the kit compares it: a texel counts when a channel differs by more than this.
  int32_t ThresholdLevel() const;
  /// The surface counted, or null when the object has none.
  PaintableSurface* Surface() const;

  void Wake() override;
  void FirstTick() override;

 private:
  friend class PaintableSurface;
  bool Attach() const;
  void Detach();

  mutable PaintableSurface* _surface = nullptr;
  mutable int32_t _count = 0;
  mutable int32_t _level = -1;  // the level _count was counted at
};

}  // namespace kel
