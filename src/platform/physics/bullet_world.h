#pragma once
// Inside the physics folder only: the collision library's objects behind Physics and Collider.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/object/object.h"

namespace kel {

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }

/// Bits of a collision object's user index.
enum BodyFlags : int { kBodyTrigger = 1, kBodyMover = 2 };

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
  ShapeDesc desc;
  uint64_t version = 0;
  bool synced = false;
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

/// Only pairs with a trigger in them go into the broadphase's pair list.
struct TriggerPairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    return ((a->getUserIndex() | b->getUserIndex()) & kBodyTrigger) != 0;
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

  PhysicsWorld() {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setForceUpdateAllAabbs(false);
  }
};

}  // namespace kel
