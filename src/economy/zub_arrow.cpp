/*
 * Turns the arrow towards one goal a tick and decides whether to show it. Tick picks the goal in
 * rising priority: filling place, block, shop. Level signals and Tick move `_step`, which limits
 * when the arrow shows and is kept in storage, while `_mon` switches the shop goal off after a
 * purchase.
 */
#include "economy/zub_arrow.h"

#include "carrying/zub_heap.h"
#include "platform/compose/container.h"
#include "repair/zub_block.h"
#include "repair/zub_block_union.h"
#include "repair/zub_repair.h"
#include "worker/zub_animation.h"

void ZUB_Arrow::Inject(kel::Container& c) {
  _signal = c.Resolve<kel::SignalBus>(this);
  _repair = c.Resolve<ZUB_Repair>(this);
  _storage = c.Resolve<ZUB_Storage>(this);
}

void ZUB_Arrow::Wake() {
  _transform = &transform();
  _step = _storage ? _storage->Load("ARROW") : -1;
  // Marks the loaded step as already saved, so SaveStep writes only after a change.
  _saved_step = _step;
  _mon = -1;
}

void ZUB_Arrow::OnEnable() {
  if (_signal) _signal->Subscribe<&ZUB_Arrow::OnLevelChange>(this);
}

void ZUB_Arrow::OnDisable() {
  if (_signal) _signal->Unsubscribe<&ZUB_Arrow::OnLevelChange>(this);
}

void ZUB_Arrow::OnLevelChange(const ZUB_SignalLevel& signal) {
  switch (signal.STATE) {
    case ZUB_LevelState::stage:
      _step = 0;
      SaveStep();
      break;
    case ZUB_LevelState::buy:
      _mon = 0;
      if (ZUB_Storage* storage = _storage.Get()) storage->Save("CAN_BUY", 0);
      break;
    default:
      break;
  }
}

void ZUB_Arrow::SaveStep() {
  ZUB_Storage* storage = _storage.Get();
  if (!storage || _step == _saved_step) return;
  storage->Save("ARROW", _step);
  _saved_step = _step;
}

void ZUB_Arrow::ShowView(bool shown) {
  if (kel::SceneObject* view = VIEW.Get()) view->SetActive(shown);
}

void ZUB_Arrow::Tick() {
  _target = FULL;
  const ZUB_Animation* anim = ANIM.Get();
  const ZUB_Heap* heap = anim ? anim->GetHeap() : nullptr;
  // Without a heap to ask, the worker counts as carrying.
  if (!heap || heap->CountPieces() > 0) {
    if (_step < 0) _step = 0;
    SaveStep();
    if (ZUB_Repair* repair = _repair.Get()) {
      if (const ZUB_BlockUnion* blocks = repair->GetCurrentBlocks()) {
        ZUB_Block* block = blocks->GetBlock();
        _target = block ? &block->transform() : nullptr;
      }
    }
  }
  ZUB_Storage* storage = _storage.Get();
  if (_mon < 0 && storage && storage->MONEY() >= kShopMoney) _target = SHOP;
  const kel::Transform* target = _target.Get();
  // A union that returns no block clears the target, and the arrow then keeps its last rotation
  // and visibility.
  if (!target) return;  // no goal this tick

  const kel::Vec3 own = transform().Position();
  const float distance = glm::length(own - target->Position());
  ShowView(distance > MIN_MAGNITUDE);
  const kel::Vec3 back = own - target->Position();
  // The rotation is built from the direction away from the goal. A zero vector has no direction,
  // so it is skipped.
  if (glm::dot(back, back) > 0.0f) transform().SetRotation(kel::LookRotation(back, kel::Vec3(0.0f, 1.0f, 0.0f)));
  // Before guidance begins, distance alone decides; afterwards the filling place is never shown,
  // and a block only at step 0.
  if (_step < 0) return;
  const bool to_full = target == FULL.Get();
  const bool to_shop = target == SHOP.Get();
  if (to_full) ShowView(false);
  else if (_step >= 1 && !to_shop) ShowView(false);
  if (_step != 0) return;
  if (distance < MIN_MAGNITUDE && !to_full) {
    _step = 1;
    SaveStep();
  }
}
