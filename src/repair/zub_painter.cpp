/*
 * Hands out painting one stamp at a time, so that a change in the shared repair count can be
 * charged to the worker who caused it. Paint only queues; LateTick settles the previous stamp and
 * then starts the next. Stage signals supply the brush type that goes with it.
 */
#include "repair/zub_painter.h"

#include <algorithm>

#include "core/list_extension.h"
#include "platform/compose/container.h"
#include "platform/scene/registry.h"

void ZUB_Painter::Inject(kel::Container& c) {
  _signal = c.Resolve<kel::SignalBus>(this);
  _repair = c.Resolve<ZUB_Repair>(this);
}

void ZUB_Painter::OnEnable() {
  if (_signal) _signal->Subscribe<&ZUB_Painter::OnStageChange>(this);
}

void ZUB_Painter::OnDisable() {
  if (_signal) _signal->Unsubscribe<&ZUB_Painter::OnStageChange>(this);
}

void ZUB_Painter::OnStageChange(const ZUB_SignalStage& signal) { _current_brush_type = signal.STATE; }

void ZUB_Painter::Paint(IZUB_PaintWorker* worker) {
  if (!worker) return;
  auto* component = dynamic_cast<kel::Component*>(worker);
  if (!component) return;  // only a component can be told apart from a gone worker
  // The alive test matters because a new worker may get the address of a destroyed one that is
  // still queued.
  const bool queued =
      std::any_of(_asked.begin(), _asked.end(), [worker](const Asker& a) { return a.worker == worker && a.alive; });
  if (!queued) _asked.push_back({worker, component});
}

int32_t ZUB_Painter::Count() {
  ZUB_Repair* repair = _repair.Get();
  return repair ? repair->GetCount() : 0;
}

void ZUB_Painter::LateTick() {
  // Must come before the next stamp, or two workers' changes would mix. If RealPaint was given 120
  // and this count is 150, the stamp accounts for 30.
  if (_painted_anim.alive) _painted_anim.worker->OnPaintResult(Count());
  _painted_anim = {};
  while (!_asked.empty() && !_painted_anim.alive) _painted_anim = ListExtension::Shift(_asked);
  if (!_painted_anim.alive) return;
  if (!_painted_anim.worker->HasBrush()) {
    _painted_anim = {};  // lost its brush while it waited: no stamp, nothing to measure
    return;
  }
  _painted_anim.worker->RealPaint(Count(), _current_brush_type);
}

