#pragma once
// The scene's physics world: colliders, trigger contacts and ray casts.
//
// Trigger contacts: after each fixed step, every pair of live colliders of two different objects
// of which at least one is a trigger and at least one is moving, and whose shapes overlap, is a
// contact. A moving collider is a character mover, a collider on an object that carries one or
// that was marked with SetMoving (or below such an object), or one whose object has moved since
// it joined the world; it stays moving. Two static colliders never touch. A contact's first
// step sends OnTriggerEnter to the live components of both objects that override it, every later
// step OnTriggerStay, and the first step without overlap OnTriggerExit; the argument is the
// other collider. A contact ends silently (no exit) when one of its colliders is disabled, hidden
// or destroyed; enabling it again while it overlaps is a new enter. Candidate pairs come from the
// broadphase; each is then tested exactly. Calls are collected first and sent afterwards, each
// only while both colliders are still live, so handlers may show, hide or destroy anything.
//
// Ray casts see the colliders where their objects are at the time of the cast. Triggers are not
// hit unless asked for (QueryTriggers::collide).

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/scene.h"

namespace kel {

class Collider;
struct PhysicsWorld;
struct ColliderBody;

/// A ray or sweep without a length limit.
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
/// Every layer.
inline constexpr uint32_t kAllLayers = 0xffffffffu;

/// Whether a query reports trigger colliders.
enum class QueryTriggers : uint8_t { ignore, collide };

/// One surface a ray met. `collider` is valid until the collider is destroyed; use it at once.
struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
};

class Physics : public SceneSystem {
 public:
  explicit Physics(Scene& scene);
  ~Physics() override;

  /// The closest surface along the ray from `origin` in `direction` (any length; normalised here)
  /// within `max_distance`, on a layer of `layer_mask` (bit n for layer n). False when none.
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float max_distance = kInfinity,
               uint32_t layer_mask = kAllLayers, QueryTriggers triggers = QueryTriggers::ignore);
  /// Every collider the ray meets (one hit each, its closest), nearest first, into `hits` (cleared
  /// first; its capacity is reused). Returns the count.
  size_t RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& hits,
                    float max_distance = kInfinity, uint32_t layer_mask = kAllLayers,
                    QueryTriggers triggers = QueryTriggers::ignore);

  /// Brings every collider to its object's current placement (queries and steps do it themselves).
  void SyncTransforms();

  /// Trigger contacts of the step (see the top of this file).
  void PhysicsStep(float step) override;

  /// Marks `object` as one that moves (a navigation agent's): its colliders, and those of the
  /// objects below it, are moving from now on, and touch static triggers from the next step.
  void SetMoving(SceneObject& object);

  /// Colliders in the world now.
  size_t ColliderCount() const;
  /// Pairs the broadphase holds for the exact trigger tests of a step (each has a trigger and a
  /// moving collider in it).
  size_t CandidatePairCount() const;
  /// Trigger contacts in progress.
  size_t ContactCount() const;

  Scene& GetScene() const { return *_scene; }

  // Used by colliders and the character mover.
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Release(Collider& collider);
  /// Rebuilds the shape and placement of one collider now.
  void Refresh(Collider& collider);
  PhysicsWorld& World() { return *_world; }
  static ColliderBody* Body(Collider& collider);

 private:
  void SyncOne(Collider& collider, bool force);
  void DispatchContacts();
  /// True when the collider's object, or one above it, was marked moving (by SetMoving, or by a
  /// character mover on it joining the world).
  bool CarriedByMovingObject(const Collider& collider) const;

  Scene* _scene;
  std::unique_ptr<PhysicsWorld> _world;
  uint64_t _synced_version = 0;
  bool _sync_pending = true;
  std::vector<ObjectId> _moving_objects;  // marked with SetMoving
};

}  // namespace kel
