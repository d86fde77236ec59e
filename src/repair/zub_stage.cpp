/*
 * Works through being shown and hidden: enabling announces the brush type and starts listening to
 * the dirt counter, whose completion is passed to the block. The block later calls NextStage,
 * which shows the successor or ends the chain.
 */
#include "repair/zub_stage.h"

#include "platform/compose/container.h"
#include "platform/scene/registry.h"

void ZUB_Stage::Inject(kel::Container& c) { _signal = c.Resolve<kel::SignalBus>(this); }

void ZUB_Stage::Wake() { _dirty = Owner().GetComponentInChildren<ZUB_Dirty>(); }

void ZUB_Stage::OnEnable() {
  // A stage with type none fires nothing on the bus, so the painter keeps the earlier type, yet
  // the block's event is still raised.
  if (BRUSH_FOR_ME != ZUB_BrushType::none && _signal) _signal->Fire(ZUB_SignalStage(BRUSH_FOR_ME));
  EVT_CHANGE_BRUSH_TYPE.Raise(BRUSH_FOR_ME);
  if (ZUB_Dirty* dirty = _dirty.Get()) dirty->EVT_DIRTY_COMPLETE.Subscribe<&ZUB_Stage::OnFinish>(this);
}

void ZUB_Stage::OnDisable() {
  if (ZUB_Dirty* dirty = _dirty.Get()) dirty->EVT_DIRTY_COMPLETE.Unsubscribe<&ZUB_Stage::OnFinish>(this);
}

void ZUB_Stage::OnFinish(ZUB_Dirty*) {
  // The block may advance the whole union in here, hiding this stage and showing the next ones.
  EVT_ON_STAGE_COMPLETE.Raise(this);
  for (const auto& o : HIDE_KOSTYL) {
    if (o) o->SetActive(false);
  }
  for (const auto& o : SHOW_KOSTYL) {
    if (o) o->SetActive(true);
  }
}

void ZUB_Stage::Activate() {
  Owner().SetActive(true);
  // Without a dirt counter nothing would call OnFinish, so a last stage of that kind has to end
  // the chain here.
  if (_dirty || NEXT) return;
  EVT_ON_COMPLETE.Raise();
}

void ZUB_Stage::NextStage() {
  if (ZUB_Stage* next = NEXT.Get()) {
    next->Activate();
  } else {
    EVT_ON_COMPLETE.Raise();
  }
  Owner().SetActive(false);
}

