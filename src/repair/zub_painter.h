#pragma once
#include <cstdint>
#include <vector>

#include "core/zub_signals_types.h"
#include "platform/compose/signal_bus.h"
#include "platform/scene/component.h"
#include "repair/izub_paint_worker.h"
#include "repair/zub_repair.h"

/// Meters painting for the whole scene. Workers ask for a turn each tick they would paint; once
/// per late tick the painter measures the last stamp (the repair level's count against the one
/// recorded before it) and settles it with the worker who made it, then gives the next asker
/// its one stamp. With n workers asking every tick each paints every n-th late tick.
class ZUB_Painter : public kel::Component {
 public:
  struct Asker {
    IZUB_PaintWorker* worker = nullptr;
    kel::Ref<kel::Component> alive;  // the worker itself: reads empty once it is destroyed
  };
  /// Workers waiting for a turn, in asking order, each once.
  std::vector<Asker> _asked;
  /// The worker that stamped at the last late tick, measured at the next.
  Asker _painted_anim;
  ZUB_BrushType _current_brush_type = ZUB_BrushType::none;
  kel::SignalBus* _signal = nullptr;
  kel::Ref<ZUB_Repair> _repair;

  /// Queues `worker` for a turn unless it is queued already (it keeps its place).
  void Paint(IZUB_PaintWorker* worker);
  /// The brush type the level needs now (the last stage signal heard).
  ZUB_BrushType NeedBrush() const { return _current_brush_type; }
  void OnStageChange(const ZUB_SignalStage& signal);

  void Inject(kel::Container& c) override;
  void OnEnable() override;
  void OnDisable() override;
  void LateTick() override;

 private:
  int32_t Count();
};
