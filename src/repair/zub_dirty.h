#pragma once
#include <cstdint>

#include "platform/paint/change_counter.h"
#include "platform/scene/component.h"
#include "platform/compose/event.h"

/// A dirt counter: reads the change counter of one paintable surface each tick, reports progress
/// as a fraction of `_MAX` and reports completion once when the count reaches it.
class ZUB_Dirty : public kel::Component {
 public:
  kel::Event<ZUB_Dirty*> EVT_DIRTY_COMPLETE;
  kel::Event<ZUB_Dirty*> EVT_DIRTY_ENABLE;
  kel::Event<ZUB_Dirty*> EVT_DIRTY_DISABLE;
  kel::Event<float> EVT_DIRTY_CHANGE_PROGRESS;
  int32_t MAX = 0;
  kel::Ref<kel::ChangeCounter> _counter;
  int32_t _current_val = -1;
  bool _complete = false;

  /// The target count of changed texels.
  int32_t GetTarget() const { return MAX; }
  /// The change counter's count as the kit holds it now (not the last count this counter saw);
  /// 0 without a change counter.
  int32_t GetCurrent() const;

  bool CheckSettings(std::string& error) override;
  void Wake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Tick() override;
};
