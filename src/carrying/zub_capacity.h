#pragma once
#include <array>
#include <cstdint>

#include "platform/render/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"
#include "platform/ui/text_label.h"

class ZUB_Heap;

/// A label over a heap showing "carried/capacity" (each times `_MUL`), turned every frame to
/// face the main camera squarely.
class ZUB_Capacity : public kel::Component {
 public:
  kel::Ref<ZUB_Heap> HEAP;
  int32_t MUL = 1;
  kel::Ref<kel::Transform> _transform;
  kel::Ref<kel::TextLabel> _text;
  /// The main camera as last found; looked up again once it is gone, hidden or no longer main.
  kel::Ref<kel::Camera> _camera;

  void Wake() override;
  void Tick() override;
};
