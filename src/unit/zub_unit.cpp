/*
 * Links the unit to input, stage signals and money. Input events go straight to the driver, while
 * a stage signal or a station's SetId picks the view by number through the animation found at
 * wake. DropMoney takes from the storage and may leave a pooled object at the unit's place.
 */
#include "unit/zub_unit.h"

#include "unit/zub_stack.h"
#include "platform/compose/container.h"
#include "platform/math/random.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "worker/zub_animation.h"
#include "worker/zub_driver.h"
#include "worker/zub_input.h"

void ZUB_Unit::Inject(kel::Container& c) {
  _input = c.Resolve<ZUB_Input>(this);
  _storage = c.Resolve<ZUB_Storage>(this);
  _signal = c.Resolve<kel::SignalBus>(this);
  _pull = c.Resolve<ZUB_Pull>(this);
  _parent = c.Resolve<kel::Transform>(this);
}

void ZUB_Unit::Wake() {
  _char = Owner().GetComponent<kel::CharacterMover>();
  _driver = Owner().GetComponent<ZUB_Driver>();
  // Takes the animation under the first active child that has one; inactive children are passed
  // over. If none is found, later view changes are skipped.
  for (size_t i = 0; i < Owner().ChildCount() && !_view; ++i) {
    if (kel::SceneObject* child = Owner().Child(i); child->ActiveSelf())
      _view = child->GetComponentInChildren<ZUB_Animation>();
  }
}

void ZUB_Unit::OnEnable() {
  if (_signal) _signal->Subscribe<&ZUB_Unit::OnStageChange>(this);
  ZUB_Input* input = _input.Get();
  ZUB_Driver* driver = _driver.Get();
  if (!input || !driver) return;
  input->EVT_INPUT_START.Subscribe<&ZUB_Driver::OnStartMove>(driver);
  input->EVT_INPUT_FINISH.Subscribe<&ZUB_Driver::OnFinishMove>(driver);
  input->EVT_INPUT_MOVE.Subscribe<&ZUB_Driver::OnMove>(driver);
}

void ZUB_Unit::OnDisable() {
  if (_signal) _signal->Unsubscribe<&ZUB_Unit::OnStageChange>(this);
  ZUB_Input* input = _input.Get();
  ZUB_Driver* driver = _driver.Get();
  if (!input || !driver) return;
  input->EVT_INPUT_START.Unsubscribe<&ZUB_Driver::OnStartMove>(driver);
  input->EVT_INPUT_FINISH.Unsubscribe<&ZUB_Driver::OnFinishMove>(driver);
  input->EVT_INPUT_MOVE.Unsubscribe<&ZUB_Driver::OnMove>(driver);
}

void ZUB_Unit::OnStageChange(const ZUB_SignalStage& signal) {
  ZUB_Animation* view = _view.Get();
  if (!view) return;
  const ZUB_BrushType t = signal.STATE;
  if (view->GetBrushType() == t) return;
  const auto open = [](const kel::Ref<ZUB_Stack>& stack) { return stack && stack->Owner().ActiveSelf(); };
  switch (t) {
    case ZUB_BrushType::rock:
      // Rock gives view 3 when the `ROCK` station is active and 1 when it is inactive or unset;
      // asphalt does the same with 4 and 2.
      view->ViewId(open(ROCK) ? 3 : 1);
      break;
    case ZUB_BrushType::asphalt:
      view->ViewId(open(ASPHALT) ? 4 : 2);
      break;
    case ZUB_BrushType::none:
      view->ViewId(0);
      break;
  }
}

void ZUB_Unit::SetId(int32_t id, kel::Transform* pos) {
  ZUB_Animation* view = _view.Get();
  if (view) view->ViewId(id);
  if (!pos) return;
  kel::CharacterMover* mover = _char.Get();
  // The position is written with the mover off, so the jump does not go through an enabled mover.
  if (mover) mover->SetEnabled(false);
  transform().SetPosition(pos->Position());
  if (mover) mover->SetEnabled(true);
  if (view) view->transform().SetRotation(pos->Rotation());
}

int32_t ZUB_Unit::DropMoney(int32_t num) {
  ZUB_Storage* storage = _storage.Get();
  if (!storage) return 0;
  const int32_t m = storage->MONEY();
  // Short of money, the unit gives what it has: asked for 10 with 7 held, storage goes to 0 and 7
  // is returned, with no roll for a drop.
  if (m < num) {
    storage->MONEY(0);
    return m;
  }
  storage->MONEY(m - num);
  const int r = GetScene().Random().Range(0, 10);
  if (r >= 8) {
    if (ZUB_Pull* pull = _pull.Get()) {
      if (kel::SceneObject* drop = pull->Get()) {  // none from a pool without a template
        if (kel::Transform* parent = _parent.Get()) drop->transform().SetParent(parent, true);
        drop->transform().SetPosition(transform().Position());
      }
    }
  }
  return num;
}

