#pragma once
#include <cstdint>
#include <string>

#include "carrying/zub_heap.h"
#include "core/zub_signals_types.h"
#include "platform/motion/particle_effect.h"
#include "platform/paint/paint_sphere.h"
#include "platform/scene/component.h"

/// The brush of one piece of equipment, beside its paint sphere. It paints one brush type, and
/// pays for what its stamps change with pieces of its heap: one piece buys `_PRICE_ONE` counted
/// texels. Without a heap painting is free, and every paid result reports slow painting.
class ZUB_Brush : public kel::Component {
 public:
  kel::Ref<ZUB_Heap> HEAP;
  int32_t PRICE_ONE = 100;
  ZUB_BrushType _type = ZUB_BrushType::rock;
  kel::Ref<kel::PaintSphere> _my_sphere;
  kel::Ref<kel::ParticleEffect> SLOW_PART;
  kel::Ref<kel::Transform> _transform;
  /// Painting credit in counted texels; negative is a debt.
  int32_t _can_spend = 0;

  /// One stamp, half a unit below the brush, when `brush_type` is this brush's type and the brush
  /// has credit or its heap a piece (a debt is then forgiven).
  void Paint(ZUB_BrushType brush_type);
  /// Charges `cnt` counted texels and pays them piece by piece; true (slow painting) only for a
  /// brush without a heap.
  bool WasPaintingSlow(int32_t cnt);
  ZUB_BrushType GetBrushType() const { return _type; }
  ZUB_Heap* Heap() const { return HEAP.Get(); }

  bool CheckSettings(std::string& error) override;
  void Wake() override;

 private:
  kel::Transform& Own();
};
