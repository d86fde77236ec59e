#pragma once
#include <cstdint>

#include "core/zub_signals_types.h"
#include "core/izub_upgradeable.h"
#include "platform/compose/signal_bus.h"
#include "platform/physics/collider.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "worker/izub_station.h"

class ZUB_Equipment;
class ZUB_Painter;

/// A material station for one brush type. It shows a parked piece of equipment; the player's
/// worker walking in while the current stage needs this station's type takes it (switches to
/// the station's view and is placed at `_POS`). The station is bought or unlocked when its own
/// object is active, and a shop upgrades its equipment's speed.
class ZUB_Stack : public kel::Component, public IZUB_Upgradeable, public IZUB_Station {
 public:
  kel::Ref<ZUB_Equipment> SPEED_UPDATE;
  ZUB_BrushType BRUSH_TYPE = ZUB_BrushType::rock;
  kel::Ref<kel::SceneObject> VIEW;
  kel::Ref<kel::Transform> POS;
  int32_t VIEW_ID = 0;
  kel::SignalBus* _signal = nullptr;
  kel::Ref<ZUB_Painter> _painter;
  ZUB_BrushType _need_brush = ZUB_BrushType::none;

  /// True while the station's own object is active (bought or unlocked).
  bool Ready() override;
  /// Sets the equipment's bonus speed to `val` units per second.
  void Upgrade(int32_t val) override;
  /// Shows the parked equipment (the worker put it down).
  void Activate() override;
  /// Hides the parked equipment (the worker took it).
  void Deactivate() override;
  void OnStageChange(const ZUB_SignalStage& signal);

  void Inject(kel::Container& c) override;
  void Wake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(kel::Collider& other) override;
};
