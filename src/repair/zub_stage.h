#pragma once
#include <vector>

#include "core/zub_signals_types.h"
#include "platform/compose/signal_bus.h"
#include "platform/scene/component.h"
#include "platform/compose/event.h"
#include "platform/scene/scene_object.h"
#include "repair/zub_dirty.h"

/// One stage of a road block's chain: needs one brush type, announces it when shown, watches its
/// dirt counter, and on completion tells its block and swaps a few decoration objects.
class ZUB_Stage : public kel::Component {
 public:
  kel::Event<ZUB_BrushType> EVT_CHANGE_BRUSH_TYPE;
  kel::Event<ZUB_Stage*> EVT_ON_STAGE_COMPLETE;
  kel::Event<> EVT_ON_COMPLETE;
  std::vector<kel::Ref<kel::SceneObject>> HIDE_KOSTYL;
  std::vector<kel::Ref<kel::SceneObject>> SHOW_KOSTYL;
  kel::Ref<ZUB_Stage> NEXT;
  ZUB_BrushType BRUSH_FOR_ME = ZUB_BrushType::rock;
  kel::SignalBus* _signal = nullptr;
  kel::Ref<ZUB_Dirty> _dirty;

  /// Shows the stage; a stage with neither dirt counter nor next stage ends its chain at once.
  void Activate();
  /// Shows the next stage (or ends the chain when there is none), then hides this one.
  void NextStage();
  /// The dirt counter reached its target: tells the block, then applies the hide and show lists.
  void OnFinish(ZUB_Dirty* dirty);

  void Inject(kel::Container& c) override;
  void Wake() override;
  void OnEnable() override;
  void OnDisable() override;
};
