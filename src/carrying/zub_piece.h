#pragma once
#include "core/zub_pull.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/compose/event.h"
#include "platform/scene/transform.h"

/// One lump of material. As a heap slot it is a fixed place on the worker, shown while it holds a
/// piece; as a copy from the rock pool it flies once along a ballistic arc and then hides itself,
/// which gives it back to the pool.
///
/// A piece moves in world coordinates while its parent is the pooled-object parent (a world
/// flight) and in its parent's coordinates otherwise (a local flight, which follows the target).
class ZUB_Piece : public kel::Component {
 public:
  /// Raised on a heap slot when the copy flying into it lands.
  kel::Event<ZUB_Piece*> EVT_PIECE_IN;
  /// Raised on a heap slot when it empties and its copy sets off towards the target.
  kel::Event<ZUB_Piece*> EVT_PIECE_OUT;
  kel::Ref<ZUB_Pull> _pull;
  kel::Ref<kel::Transform> _parent;
  kel::Ref<kel::Transform> _transform;
  float _time_to_fly = 0.0f;
  float _max_time_to_fly = 0.0f;
  kel::Vec3 _pos_to_fly{0.0f};
  kel::Vec3 _velocity{0.0f};
  kel::Vec3 _gravity{0.0f};
  bool _flying = false;
  const float _g = 45.0f;

  /// Fills this slot: shows it, and a copy flies from near `src` (within half a unit on each
  /// axis) into it.
  void Activate(kel::Transform& src);
  /// Empties this slot: a copy flies from it towards `trg` (landing within a unit of it), and the
  /// slot hides.
  void Deactivate(kel::Transform& trg);
  /// World flight from here to `target`'s position, rising `fly_height` first, landing on a point
  /// scattered by up to `rnd` on each axis. A flight time that is not positive does not fly.
  void StartFall(kel::Transform& target, float fly_height, float rnd);
  /// Local flight: re-parents under `target` (keeping the world placement) and flies to its origin.
  void StartFallLocal(kel::Transform& target, float fly_height);

  void Inject(kel::Container& c) override;
  void Wake() override;
  void Tick() override;

 private:
  kel::Transform& Own();
  /// A copy from the rock pool, placed under the pooled-object parent at unit scale, or null.
  ZUB_Piece* TakeCopy();
  /// The copy came back to its pool: the slot stops listening to it.
  void OnCopyBack(ZUB_PullItemObserver* observer);
  /// Flight time for a gap `d`: fills `u` (upward speed) and `b` (extra fall time).
  float FlightTime(float fly_height, float d, float& u, float& b) const;
  bool InWorld() const;
};
