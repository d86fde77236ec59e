/*
 * Steers a helper between its refill point and blocks that need paint. A full heap makes it ask
 * ZUB_AI for a point, an empty one sends it to FULL_PNT, and a deactivated target makes it choose
 * again. Each of these ends in Go, which keeps the deactivation subscription on the current target
 * alone. Tick stops or runs the agent and paints as the bot moves.
 */
#include "bots/zub_bot.h"

#include "bots/zub_ai.h"
#include "carrying/zub_heap.h"
#include "platform/scene/scene_object.h"
#include "worker/zub_animation.h"

void ZUB_Bot::Wake() {
  _view = Owner().GetComponentInChildren<ZUB_Animation>();
  _agent = Owner().GetComponent<kel::NavAgent>();
  _transform = &transform();
  _current_pos = transform().Position();
}

void ZUB_Bot::FirstTick() {
  ZUB_Animation* view = _view.Get();
  if (view) {
    view->ViewId(ID);
    view->Stay();
    _heap = view->GetHeap();
  }
  ZUB_Heap* heap = _heap.Get();
  if (!heap) {
    StartNewTarget();
    return;
  }
  heap->EVT_HEAP_FULL.Subscribe<&ZUB_Bot::OnHeapFull>(this);
  heap->EVT_HEAP_EMPTY.Subscribe<&ZUB_Bot::OnHeapEmpty>(this);
  Go(FULL_PNT.Get());
}

void ZUB_Bot::OnDestroy() {
  if (ZUB_Heap* heap = _heap.Get()) {
    heap->EVT_HEAP_FULL.Unsubscribe<&ZUB_Bot::OnHeapFull>(this);
    heap->EVT_HEAP_EMPTY.Unsubscribe<&ZUB_Bot::OnHeapEmpty>(this);
  }
  if (ZUB_PullItemObserver* target = _current_target.Get())
    target->EVT_ON_DEACTIVATE.Unsubscribe<&ZUB_Bot::OnDeactivatePoint>(this);
}

void ZUB_Bot::StartNewTarget() {
  const ZUB_Animation* view = _view.Get();
  ZUB_AI* ai = AI.Get();
  // A missing chooser or view, or no point to offer, passes null, which Go turns into START_PNT.
  Go(ai && view ? ai->GetPoint(view->GetBrushType()) : nullptr);
}

void ZUB_Bot::Go(ZUB_PullItemObserver* p) {
  if (!p) p = START_PNT.Get();
  // Choosing the current target again leaves everything as it is: no second subscription, and a
  // stopped agent stays stopped.
  if (!p || p == _current_target.Get()) return;
  if (ZUB_PullItemObserver* old = _current_target.Get())
    old->EVT_ON_DEACTIVATE.Unsubscribe<&ZUB_Bot::OnDeactivatePoint>(this);
  _current_target = p;
  p->EVT_ON_DEACTIVATE.Subscribe<&ZUB_Bot::OnDeactivatePoint>(this);
  if (kel::NavAgent* agent = _agent.Get()) {
    agent->SetDestination(p->transform().Position());
    agent->SetStopped(false);
  }
}

void ZUB_Bot::OnHeapFull() { StartNewTarget(); }

void ZUB_Bot::OnHeapEmpty() { Go(FULL_PNT.Get()); }

void ZUB_Bot::OnDeactivatePoint(ZUB_PullItemObserver*) { StartNewTarget(); }

void ZUB_Bot::Tick() {
  kel::NavAgent* agent = _agent.Get();
  ZUB_Animation* view = _view.Get();
  if (!agent || !view) return;
  const kel::Vec3 at = transform().Position();
  if (const ZUB_PullItemObserver* target = _current_target.Get()) {
    const bool arrived = glm::length(target->transform().Position() - at) <= agent->StoppingDistance();
    agent->SetStopped(arrived || !target->IsActiveAndEnabled());
  } else {
    agent->SetStopped(true);  // its target is gone: stop and choose again
  }
  if (agent->IsStopped()) {
    view->Stay();
    // A stopped bot asks again every tick, so it sets off once a different target turns up.
    StartNewTarget();
  } else {
    view->Run();
  }
  agent->SetSpeed(view->GetSpeed() * view->SlowEffect());
  if (kel::Approximately(at, _current_pos)) return;
  // Updated only past the check above, so tiny steps add up against the last painted position.
  _current_pos = at;
  view->Paint();
}
