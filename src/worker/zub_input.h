#pragma once
#include <vector>

#include "core/zub_storage.h"
#include "platform/compose/signal_bus.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/compose/event.h"
#include "platform/scene/scene_object.h"

/// The screen-drag joystick: a finger going down marks the centre, every later frame of the drag
/// reports the finger's offset from it in raw pixels, lifting the finger ends the drag. Frames in
/// which the pointer is over the interface (or an element is selected) change nothing.
class ZUB_Input : public kel::Component {
 public:
  /// The finger's offset from the drag start, in screen pixels; raised every frame of a drag
  /// after its first, unless the finger stands exactly on the start point.
  kel::Event<kel::Vec2> EVT_INPUT_MOVE;
  /// A drag began (raised in the frame the finger went down).
  kel::Event<> EVT_INPUT_START;
  /// A drag ended (raised in the first frame without a touch).
  kel::Event<> EVT_INPUT_FINISH;
  std::vector<kel::Ref<kel::SceneObject>> HINT_TO_HIDE;

  bool _control_is_mouse = false;
  kel::Vec2 _control_pos{0.0f};
  kel::Vec2 _start_pos{0.0f};
  kel::Vec2 _control_delta{0.0f};
  kel::SignalBus* _signal = nullptr;
  kel::Ref<ZUB_Storage> _storage;

  /// Hides the hint objects and saves "HINT" = 0, so they stay hidden at every later start.
  void HideHint();

  void Inject(kel::Container& c) override;
  void Wake() override;
  void Tick() override;

 private:
  void UpdateControl();
};
