#pragma once
// Inside the physics folder only: the collision library's objects behind Physics and Collider.

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/object/object.h"

namespace kel {

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }

/// Bits of a collision object's user index. A moving body is a character mover, a collider carried
/// by one or by an object marked with Physics::SetMoving, or one whose object has moved.
enum BodyFlags : int { kBodyTrigger = 1, kBodyMover = 2, kBodyMoving = 4 };

/// One collider's collision object and shape.
struct ColliderBody {
  Collider* owner = nullptr;
  btCollisionObject object;
  std::unique_ptr<btCollisionShape> shape;
  // Mesh colliders: the triangles, the tree over them, and the scaled view the object uses.
  std::vector<btScalar> mesh_vertices;
  std::vector<int> mesh_indices;
  std::unique_ptr<btTriangleIndexVertexArray> mesh_array;
  std::unique_ptr<btBvhTriangleMeshShape> mesh_tree;
  const SceneObject* owner_object = nullptr;  // the collider's object (two of one object never touch)
  ShapeDesc desc;
  uint64_t version = 0;
  bool synced = false;
  bool placed = false;  // placed in the world at least once (at `version`)
  bool moving = false;  // moves, or has moved: it can touch static colliders
  bool in_world = false;   // the collision object is in the world
  int32_t list_index = -1;  // index in PhysicsWorld::colliders while registered
};

inline ColliderBody* BodyOf(const btCollisionObject* o) { return static_cast<ColliderBody*>(o->getUserPointer()); }

/// A trigger contact between two colliders, `a` the older one.
struct Contact {
  Collider* a;
  Collider* b;
  ObjectId id_a;
  ObjectId id_b;
  uint64_t serial_a;
  uint64_t serial_b;
  bool operator<(const Contact& o) const {
    return serial_a != o.serial_a ? serial_a < o.serial_a : serial_b < o.serial_b;
  }
  bool SamePair(const Contact& o) const { return serial_a == o.serial_a && serial_b == o.serial_b; }
};

/// Only pairs that can be trigger contacts go into the broadphase's pair list: a trigger and a
/// moving body in them, on two different objects. Two static colliders never make a pair, so the
/// list, and the exact tests made on it each step, follow the moving bodies.
struct TriggerPairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const int flags = a->getUserIndex() | b->getUserIndex();
    if ((flags & kBodyTrigger) == 0 || (flags & kBodyMoving) == 0) return false;
    return BodyOf(a)->owner_object != BodyOf(b)->owner_object;
  }
};

struct PhysicsWorld {
  enum class EventKind : uint8_t { enter, stay, exit };
  struct ContactEvent {
    Contact contact;
    EventKind kind;
  };

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  TriggerPairFilter filter;

  std::vector<Collider*> colliders;  // live colliders
  std::vector<Contact> contacts;     // in progress, sorted
  std::vector<Contact> next;
  std::vector<ContactEvent> events;
  bool dispatching = false;
  int added_since_balance = 0;  // bodies added to the broadphase since its tree was last rebuilt

  PhysicsWorld() {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setForceUpdateAllAabbs(false);
  }

  /// Called after each body enters the world. Bodies come in the order of the level file, which
  /// follows the street: each new box lands beside the last one, so the broadphase's tree of new
  /// bodies grows into a chain and every insertion walks all of it. Rebuilt top-down whenever it
  /// has grown by a quarter, the tree stays shallow and a load's insertions cost n log n.
  void KeepTreeBalanced() {
    btDbvt& tree = broadphase.m_sets[0];
    if (++added_since_balance < std::max(64, tree.m_leaves / 4)) return;
    // Split all the way down (groups of 4): Bullet's bottom-up pass for the small groups at the
    // bottom costs the cube of their size, and its default groups of 128 cost more than the chain.
    tree.optimizeTopDown(4);
    added_since_balance = 0;
  }
};

}  // namespace kel
