/*
 * Tracks which brush type the level needs and hands the unit that walks in this station's view id
 * and position. The type comes from the painter at wake and from stage signals afterwards, while
 * enabled; the trigger compares it with the station's own type.
 */
#include "unit/zub_stack.h"

#include "unit/zub_unit.h"
#include "core/list_extension.h"
#include "platform/compose/container.h"
#include "platform/scene/registry.h"
#include "repair/zub_painter.h"
#include "worker/zub_equipment.h"

void ZUB_Stack::Inject(kel::Container& c) {
  _signal = c.Resolve<kel::SignalBus>(this);
  _painter = c.Resolve<ZUB_Painter>(this);
}

void ZUB_Stack::Wake() {
  if (ZUB_Painter* painter = _painter.Get()) _need_brush = painter->NeedBrush();
}

void ZUB_Stack::OnEnable() {
  if (_signal) _signal->Subscribe<&ZUB_Stack::OnStageChange>(this);
}

void ZUB_Stack::OnDisable() {
  if (_signal) _signal->Unsubscribe<&ZUB_Stack::OnStageChange>(this);
}

void ZUB_Stack::OnStageChange(const ZUB_SignalStage& signal) { _need_brush = signal.STATE; }

bool ZUB_Stack::Ready() { return Owner().ActiveSelf(); }

void ZUB_Stack::Upgrade(int32_t val) {
  if (ZUB_Equipment* equipment = SPEED_UPDATE.Get()) equipment->SetBonusSpeed(static_cast<float>(val));
}

void ZUB_Stack::Activate() {
  if (kel::SceneObject* view = VIEW.Get()) view->SetActive(true);
}

void ZUB_Stack::Deactivate() {
  if (kel::SceneObject* view = VIEW.Get()) view->SetActive(false);
}

void ZUB_Stack::OnTriggerEnter(kel::Collider& other) {
  const kel::SceneObject* view = VIEW.Get();
  // A hidden view covers equipment already taken, so entering again changes nothing. Without `POS`
  // the unit still switches view but stays where it is.
  if (_need_brush != BRUSH_TYPE || !view || !view->ActiveSelf()) return;
  DoComponentAction<ZUB_Unit>(other.Owner(), [this](ZUB_Unit* unit) { unit->SetId(VIEW_ID, POS.Get()); });
}

