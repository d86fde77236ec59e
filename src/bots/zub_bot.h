#pragma once
#include <cstdint>
#include <string>

#include "core/zub_pull.h"
#include "platform/math/math.h"
#include "platform/navigation/nav_agent.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

class ZUB_AI;
class ZUB_Animation;
class ZUB_Heap;

/// A helper bot: a worker body fixed to one equipment view that walks the navigation mesh on its
/// own. It fills its heap at `_FULL_PNT`, then walks to random points of blocks that need its
/// brush (from the chooser), painting in every tick it moves; back to the refill point when its
/// heap runs empty, and to `_START_PNT` while no block needs it.
class ZUB_Bot : public kel::Component {
 public:
  kel::Ref<ZUB_PullItemObserver> START_PNT;
  kel::Ref<ZUB_AI> AI;
  int32_t ID = 0;
  kel::Ref<ZUB_PullItemObserver> FULL_PNT;
  kel::Ref<ZUB_Animation> _view;
  kel::Ref<kel::NavAgent> _agent;
  /// Where the bot stood when it last asked to paint.
  kel::Vec3 _current_pos{0.0f};
  kel::Ref<kel::Transform> _transform;
  kel::Ref<ZUB_PullItemObserver> _current_target;
  kel::Ref<ZUB_Heap> _heap;

  /// Heads for `p` (the start point when `p` is none); the point it heads for already changes nothing.
  void Go(ZUB_PullItemObserver* p);
  /// Heads for a random point of a block that needs the worker's brush type.
  void StartNewTarget();
  void OnHeapFull();
  void OnHeapEmpty();
  /// The target point was hidden: choose again.
  void OnDeactivatePoint(ZUB_PullItemObserver* point);

  void Wake() override;
  void FirstTick() override;
  void Tick() override;
  void OnDestroy() override;
};
