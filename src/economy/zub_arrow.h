#pragma once
#include <cstdint>

#include "core/zub_signals_types.h"
#include "core/zub_storage.h"
#include "platform/compose/signal_bus.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

class ZUB_Animation;
class ZUB_Repair;

/// The guide arrow riding with the worker. Each tick it turns towards the player's next goal: the
/// shop once money reaches 200 while nothing was spent this run, else the current union's first
/// unfinished block while the worker carries material, else the filling place; it hides within
/// `_MIN_MAGNITUDE` of the goal. Its guidance step (saved as "ARROW") shows the way to a block
/// only until the worker has reached one since the union began.
class ZUB_Arrow : public kel::Component {
 public:
  /// Money from which the shop becomes the goal.
  static constexpr int32_t kShopMoney = 200;

  float MIN_MAGNITUDE = 5.0f;
  kel::Ref<kel::Transform> FULL;
  kel::Ref<kel::Transform> SHOP;
  kel::Ref<kel::SceneObject> VIEW;
  kel::Ref<ZUB_Animation> ANIM;
  kel::SignalBus* _signal = nullptr;
  kel::Ref<ZUB_Repair> _repair;
  kel::Ref<ZUB_Storage> _storage;
  kel::Ref<kel::Transform> _target;
  kel::Ref<kel::Transform> _transform;
  /// -1 guidance not begun, 0 guiding to a block, 1 a block has been reached.
  int32_t _step = -1;
  /// -1 until the first spending of the run, then 0.
  int32_t _mon = -1;

  /// `stage` starts guiding to a block again; `buy` ends the shop goal for this run.
  void OnLevelChange(const ZUB_SignalLevel& signal);

  void Inject(kel::Container& c) override;
  void Wake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Tick() override;

 private:
  void SaveStep();
  void ShowView(bool shown);
  /// The step last written under "ARROW" (a write of the same value again changes nothing).
  int32_t _saved_step = -2;
};
