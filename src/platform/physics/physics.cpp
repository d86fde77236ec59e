/*
 * Keeps a Bullet collision world in step with the scene's colliders, answers ray casts against it
 * and turns trigger overlaps into enter, stay and exit calls. A collider's shape, flags and
 * placement reach Bullet through SyncOne, which Add, Refresh, SetMoving and SyncTransforms all
 * use. Ray casts and steps run SyncTransforms first, so they work on current placements. A step
 * tests the broadphase's pairs exactly, merges the sorted result with the last step's contacts
 * into a list of events, and only then lets DispatchContacts call the handlers.
 */
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_world.h"
#include "platform/mesh/mesh.h"
#include "platform/scene/scene_object.h"

namespace kel {

namespace {

// The ids are tested first because a and b are raw pointers: once a collider is destroyed its
// pointer must not be followed, and && stops before that happens.
bool Live(const Contact& c) {
  return Object::Alive(c.id_a) && Object::Alive(c.id_b) && c.a->InWorld() && c.b->InWorld();
}

// A layer outside 0..31 matches no mask, not even kAllLayers; the range test also keeps the shift
// defined. Layer 3 with mask 0x8 gives 0x8 & (1u << 3), which is not zero, so it is accepted.
bool OnLayer(const Collider& c, uint32_t mask) {
  const int layer = c.Layer();
  return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

/// What a query accepts.
struct QueryFilter {
  uint32_t mask;
  QueryTriggers triggers;
  bool Accepts(const btCollisionObject* o) const {
    const ColliderBody* body = BodyOf(o);
    if (!body || !body->owner) return false;
    if (body->owner->IsTrigger() && triggers == QueryTriggers::ignore) return false;
    return OnLayer(*body->owner, mask);
  }
};

// Bullet hands over the normal either in world space or in the object's own space; the latter is
// turned by the object's rotation. A zero-length normal becomes straight up instead of a division
// by zero.
Vec3 WorldNormal(const btCollisionWorld::LocalRayResult& r, bool in_world) {
  const btVector3 n = in_world ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
  const Vec3 v = FromBt(n);
  const float len = glm::length(v);
  return len > 0.0f ? v / len : Vec3(0, 1, 0);
}

struct ClosestRay : btCollisionWorld::RayResultCallback {
  QueryFilter filter;
  Vec3 normal{0, 1, 0};
  explicit ClosestRay(QueryFilter f) : filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    // Shrinking the fraction makes Bullet skip what lies farther along the ray, so a later call
    // brings a nearer surface and may overwrite this one.
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = WorldNormal(r, normal_in_world);
    return r.m_hitFraction;
  }
};

struct AllRay : btCollisionWorld::RayResultCallback {
  QueryFilter filter;
  std::vector<RaycastHit>* hits;
  float length;
  AllRay(QueryFilter f, std::vector<RaycastHit>* out, float len) : filter(f), hits(out), length(len) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  // Returns m_closestHitFraction without ever lowering it, so the ray keeps its full length and
  // colliders behind the first one are still reported.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    m_collisionObject = r.m_collisionObject;
    Collider* collider = BodyOf(r.m_collisionObject)->owner;
    const float distance = r.m_hitFraction * length;
    // A mesh reports each triangle it crosses; keep one hit per collider, its nearest.
    for (RaycastHit& h : *hits) {
      if (h.collider != collider) continue;
      if (distance < h.distance) {
        h.distance = distance;
        h.normal = WorldNormal(r, normal_in_world);
      }
      return m_closestHitFraction;
    }
    // The point stays zero here; RaycastAll fills it in once the distances are final.
    hits->push_back(RaycastHit{Vec3(0.0f), WorldNormal(r, normal_in_world), distance, collider});
    return m_closestHitFraction;
  }
};

struct Touching : btCollisionWorld::ContactResultCallback {
  bool touching = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // Bullet can also report points that are merely close, with a distance of zero or more. Only
    // penetration, a distance below zero, counts as touching.
    if (cp.getDistance() < 0.0f) touching = true;
    return 0.0f;
  }
};

/// The length a ray needs inside the world's bounds, or a negative value when it misses them.
float ClampToWorld(btBroadphaseInterface& broadphase, const Vec3& origin, const Vec3& dir, float max_distance) {
  btVector3 bmin, bmax;
  broadphase.getBroadphaseAabb(bmin, bmax);
  // Clips the ray against the bounds one axis at a time, with one unit of slack on every side.
  // This turns an infinite max_distance into a finite length, without which the ray's end point
  // could not be computed. With bounds -4..4 widened to -5..5, a ray from x = -10 along +x enters
  // at 5 and leaves at 15, so the length is 15.
  const Vec3 lo = FromBt(bmin) - Vec3(1.0f), hi = FromBt(bmax) + Vec3(1.0f);
  float t_near = 0.0f, t_far = max_distance;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of planes never crosses them, and dividing by its direction
    // would give infinity or NaN. It misses if it starts outside them; otherwise this axis sets no
    // limit.
    if (std::fabs(dir[i]) < 1e-12f) {
      if (origin[i] < lo[i] || origin[i] > hi[i]) return -1.0f;
      continue;
    }
    float t0 = (lo[i] - origin[i]) / dir[i], t1 = (hi[i] - origin[i]) / dir[i];
    if (t0 > t1) std::swap(t0, t1);
    t_near = std::max(t_near, t0);
    t_far = std::min(t_far, t1);
    if (t_near > t_far) return -1.0f;
  }
  return t_far;
}

std::unique_ptr<btCollisionShape> BuildShape(ColliderBody& body, const ShapeDesc& d) {
  switch (d.kind) {
    case ShapeDesc::Kind::box: {
      const btVector3 half = ToBt(glm::max(d.dims, Vec3(1e-4f)));
      auto box = std::make_unique<btBoxShape>(half);
      // Bullet keeps a box's margin inside its half extents, so a thin box needs a smaller one. A
      // smallest half extent of 0.1 gives 0.025; from 0.16 upwards the margin stays at 0.04.
      box->setMargin(std::min(0.04f, 0.25f * std::min({half.x(), half.y(), half.z()})));
      return box;
    }
    case ShapeDesc::Kind::sphere:
      return std::make_unique<btSphereShape>(std::max(d.dims.x, 1e-4f));
    case ShapeDesc::Kind::capsule: {
      const float r = std::max(d.dims.x, 1e-4f);
      // Bullet's capsule height is the distance between the two cap centres, while dims.y is the
      // full height: height 2 with radius 0.5 passes 1. A height below two radii passes 0, which
      // leaves a sphere.
      return std::make_unique<btCapsuleShape>(r, std::max(0.0f, d.dims.y - 2.0f * r));
    }
    case ShapeDesc::Kind::mesh: {
      const Mesh& mesh = *d.mesh;
      body.mesh_vertices.clear();
      body.mesh_indices.clear();
      for (const Vec3& v : mesh.Vertices()) body.mesh_vertices.insert(body.mesh_vertices.end(), {v.x, v.y, v.z});
      const auto count = static_cast<int32_t>(mesh.Vertices().size());
      const auto& tris = mesh.Triangles();
      // Up to two leftover indices at the end are ignored, and a triangle that points outside the
      // vertex list is left out, since Bullet would read past the array. If no triangle remains,
      // there is no shape.
      for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        if (tris[t] < 0 || tris[t] >= count || tris[t + 1] < 0 || tris[t + 1] >= count || tris[t + 2] < 0 ||
            tris[t + 2] >= count)
          continue;
        body.mesh_indices.insert(body.mesh_indices.end(), {tris[t], tris[t + 1], tris[t + 2]});
      }
      // The tree refers to the array, so it goes first.
      body.mesh_tree.reset();
      body.mesh_array.reset();
      if (body.mesh_indices.empty()) return nullptr;
      // Bullet reads the vertices and indices in place through these pointers. That is why both
      // vectors live in the body, and why they must not change while the tree is in use.
      body.mesh_array = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(body.mesh_indices.size() / 3), body.mesh_indices.data(), 3 * static_cast<int>(sizeof(int)),
          count, body.mesh_vertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
      body.mesh_tree = std::make_unique<btBvhTriangleMeshShape>(body.mesh_array.get(), true);
      // The tree is built from unscaled vertices; the wrapper applies the object's scale, which a
      // mesh description carries in dims.
      return std::make_unique<btScaledBvhTriangleMeshShape>(body.mesh_tree.get(), ToBt(d.dims));
    }
    case ShapeDesc::Kind::none:
      break;
  }
  return nullptr;
}

}  // namespace

Physics::Physics(Scene& scene) : _scene(&scene), _world(std::make_unique<PhysicsWorld>()) {}

Physics::~Physics() {
  // Colliders outliving the world (scene teardown order) simply lose their bodies.
  for (Collider* c : _world->colliders) {
    if (c->_body && c->_body->in_world) _world->world.removeCollisionObject(&c->_body->object);
    if (c->_body) c->_body->list_index = -1;
    c->_physics = nullptr;
  }
}

void Physics::Add(Collider& c) {
  if (!c._body) {
    c._body = std::make_unique<ColliderBody>();
    c._body->owner = &c;
    c._body->object.setUserPointer(c._body.get());
  }
  c._physics = this;
  ColliderBody& body = *c._body;
  body.owner_object = &c.Owner();
  // A character mover's object moves: so does everything on it and below it.
  if (c.IsMover()) SetMoving(c.Owner());
  if (!body.moving) body.moving = CarriedByMovingObject(c);
  // Adding a collider that is already listed keeps its slot, so the list holds no duplicates.
  if (body.list_index < 0) {
    body.list_index = static_cast<int32_t>(_world->colliders.size());
    _world->colliders.push_back(&c);
  }
  body.synced = false;
  SyncOne(c, true);
}

void Physics::Remove(Collider& c) {
  if (!c._body) return;
  ColliderBody& body = *c._body;
  if (body.in_world) {
    _world->world.removeCollisionObject(&body.object);
    body.in_world = false;
  }
  if (body.list_index >= 0) {
    auto& list = _world->colliders;
    const auto i = static_cast<size_t>(body.list_index);
    // Removes in constant time by moving the last entry into the gap: taking A out of [A, B, C]
    // leaves [C, B], with C's index now 0. When the collider is itself the last entry it is
    // written onto itself, so its index may only become -1 after that.
    list[i] = list.back();
    list[i]->_body->list_index = static_cast<int32_t>(i);
    list.pop_back();
    body.list_index = -1;
  }
  // With its contacts gone, the next merge finds nothing to exit from, and an overlap after
  // re-adding counts as new. Events already collected are not touched; the Live tests skip those.
  std::erase_if(_world->contacts, [&](const Contact& k) { return k.a == &c || k.b == &c; });
}

void Physics::Release(Collider& c) {
  // Bullet's world holds a raw pointer to the object inside the body, so it has to be taken out
  // before the body is freed.
  Remove(c);
  c._body.reset();
}

void Physics::Refresh(Collider& c) {
  if (!c._body || c._body->list_index < 0) return;
  // Clearing the mark makes SyncOne build the shape anew even when the description compares equal.
  c._body->synced = false;
  SyncOne(c, true);
}

void Physics::SyncOne(Collider& c, bool force) {
  ColliderBody& body = *c._body;
  const Transform& t = c.transform();
  const uint64_t version = t.WorldVersion();
  if (!force && body.synced && version == body.version) return;
  // A collider whose object has moved since it was last placed is moving from now on.
  if (body.placed && version != body.version) body.moving = true;
  const Vec3 scale = glm::abs(t.LossyScale());
  const ShapeDesc desc = c.Describe(scale);
  const int flags =
      (c.IsTrigger() ? kBodyTrigger : 0) | (c.IsMover() ? kBodyMover : 0) | (body.moving ? kBodyMoving : 0);
  const bool rebuild = !body.synced || !(desc == body.desc) || !body.shape;
  // The flags are kept in Bullet's user index. When only they differ, the object is taken out and
  // put back, but its shape is kept, which spares a mesh collider a new tree.
  if (rebuild || body.object.getUserIndex() != flags) {
    if (body.in_world) {
      // Its contacts stay: a collider that changes size or shape inside a trigger stays inside,
      // and the next step's pairs say whether it still touches (stay) or no longer does (exit).
      // Taken out and put back, it meets in the broadphase everything it now overlaps (a collider
      // that has just become moving meets the static ones).
      _world->world.removeCollisionObject(&body.object);
      body.in_world = false;
    }
    if (rebuild) {
      // Detached first, because the assignment below destroys the old shape the object still
      // points to.
      body.object.setCollisionShape(nullptr);
      body.shape = BuildShape(body, desc);
      body.desc = desc;
      body.object.setCollisionShape(body.shape.get());
    }
    body.object.setUserIndex(flags);
    body.object.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                  (c.IsTrigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  }
  btTransform xf;
  // The centre takes the object's full transform, scale included. The Bullet transform itself
  // holds only position and rotation; scale is already part of the shape.
  xf.setOrigin(ToBt(t.TransformPoint(c.center)));
  xf.setRotation(ToBt(t.Rotation()));
  body.object.setWorldTransform(xf);
  // A collider without a shape stays listed but out of the world, and later syncs try again to
  // build one.
  if (!body.in_world && body.shape) {
    _world->world.addCollisionObject(&body.object);
    body.in_world = true;
    _world->KeepTreeBalanced();
  } else if (body.in_world) {
    _world->world.updateSingleAabb(&body.object);
  }
  body.version = version;
  body.synced = true;
  body.placed = true;
}

bool Physics::CarriedByMovingObject(const Collider& c) const {
  if (_moving_objects.empty()) return false;
  for (const SceneObject* o = &c.Owner(); o != nullptr; o = o->Parent()) {
    if (std::find(_moving_objects.begin(), _moving_objects.end(), o->Id()) != _moving_objects.end()) return true;
  }
  return false;
}

void Physics::SetMoving(SceneObject& object) {
  if (std::find(_moving_objects.begin(), _moving_objects.end(), object.Id()) == _moving_objects.end()) {
    // Ids of destroyed objects are dropped only when a new one is added, which keeps the list from
    // growing with dead entries.
    std::erase_if(_moving_objects, [](const ObjectId& id) { return !Object::Alive(id); });
    _moving_objects.push_back(object.Id());
  }
  std::vector<Collider*> colliders;
  object.GetComponentsInChildren<Collider>(colliders, true);
  for (Collider* c : colliders) {
    ColliderBody* body = c->_body.get();
    if (body == nullptr || body->moving) continue;  // one that joins later looks for the mark itself
    body->moving = true;
    if (body->list_index >= 0) SyncOne(*c, true);
  }
}

void Physics::SyncTransforms() {
  const uint64_t latest = _scene->LatestTransformVersion();
  // One scene-wide version spares the walk through all colliders when no transform has changed.
  // The pending flag forces the first pass, as both versions could start out equal.
  if (latest == _synced_version && !_sync_pending) return;
  auto& list = _world->colliders;
  for (size_t i = 0; i < list.size(); ++i) SyncOne(*list[i], false);
  _synced_version = latest;
  _sync_pending = false;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float max_distance,
                      uint32_t layer_mask, QueryTriggers triggers) {
  const float dir_len = glm::length(direction);
  // Written as a negated comparison so that NaN is refused along with zero and negative values. On
  // each false return hit is left as it was.
  if (!(dir_len > 0.0f) || !(max_distance > 0.0f)) return false;
  SyncTransforms();
  const Vec3 dir = direction / dir_len;
  const float length = ClampToWorld(_world->broadphase, origin, dir, max_distance);
  if (!(length > 0.0f)) return false;
  ClosestRay cb(QueryFilter{layer_mask, triggers});
  _world->world.rayTest(ToBt(origin), ToBt(origin + dir * length), cb);
  if (!cb.hasHit()) return false;
  // The fraction is relative to the clipped length, not to max_distance: 0.4 of a length of 15 is
  // a distance of 6.
  hit.distance = cb.m_closestHitFraction * length;
  hit.point = origin + dir * hit.distance;
  hit.normal = cb.normal;
  hit.collider = BodyOf(cb.m_collisionObject)->owner;
  return true;
}

size_t Physics::RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& hits,
                           float max_distance, uint32_t layer_mask, QueryTriggers triggers) {
  hits.clear();
  const float dir_len = glm::length(direction);
  if (!(dir_len > 0.0f) || !(max_distance > 0.0f)) return 0;
  SyncTransforms();
  const Vec3 dir = direction / dir_len;
  const float length = ClampToWorld(_world->broadphase, origin, dir, max_distance);
  if (!(length > 0.0f)) return 0;
  AllRay cb(QueryFilter{layer_mask, triggers}, &hits, length);
  _world->world.rayTest(ToBt(origin), ToBt(origin + dir * length), cb);
  for (RaycastHit& h : hits) h.point = origin + dir * h.distance;
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits.size();
}

void Physics::PhysicsStep(float /*step*/) {
  // A handler that steps the physics again would replace the event list while DispatchContacts is
  // walking it.
  if (_world->dispatching) return;
  SyncTransforms();
  PhysicsWorld& w = *_world;
  // The step tests pairs one by one and does not run Bullet's own collision pass, so the pair list
  // has to be updated here after the colliders were moved.
  w.broadphase.calculateOverlappingPairs(&w.dispatcher);

  w.next.clear();
  btBroadphasePairArray& pairs = w.world.getPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    auto* oa = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
    auto* ob = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
    Collider* a = BodyOf(oa)->owner;
    Collider* b = BodyOf(ob)->owner;
    if (&a->Owner() == &b->Owner()) continue;
    if (!a->IsTrigger() && !b->IsTrigger()) continue;
    Touching touching;
    w.world.contactPairTest(oa, ob, touching);
    if (!touching.touching) continue;
    // The broadphase may give a pair in either order. Putting the lower serial first makes the
    // same two colliders yield the same contact every step, which the merge relies on.
    if (b->Serial() < a->Serial()) std::swap(a, b);
    w.next.push_back(Contact{a, b, a->Id(), b->Id(), a->Serial(), b->Serial()});
  }
  std::sort(w.next.begin(), w.next.end());

  // Merge the last step's contacts with this step's: both is stay, new is enter, gone is exit.
  w.events.clear();
  // Both lists are sorted, so one pass is enough. With P < Q < R, last step's [P, Q] and this
  // step's [Q, R] give exit P, stay Q, enter R.
  size_t i = 0, j = 0;
  while (i < w.contacts.size() || j < w.next.size()) {
    if (j == w.next.size() || (i < w.contacts.size() && w.contacts[i] < w.next[j])) {
      w.events.push_back({w.contacts[i++], PhysicsWorld::EventKind::exit});
    } else if (i == w.contacts.size() || w.next[j] < w.contacts[i]) {
      w.events.push_back({w.next[j++], PhysicsWorld::EventKind::enter});
    } else {
      w.events.push_back({w.next[j++], PhysicsWorld::EventKind::stay});
      ++i;
    }
  }
  // Swapped before any handler runs, so a Remove made by one erases from the list the next step
  // compares against.
  w.contacts.swap(w.next);
  DispatchContacts();
}

namespace {

/// Calls the hook on every live component of `self`'s object that overrides it; false once the
/// contact is no longer live.
bool Send(const Contact& contact, Collider& self, Collider& other, PhysicsWorld::EventKind kind) {
  const uint16_t hook = kind == PhysicsWorld::EventKind::enter  ? kHookTriggerEnter
                        : kind == PhysicsWorld::EventKind::stay ? kHookTriggerStay
                                                                : kHookTriggerExit;
  SceneObject& object = self.Owner();
  // Goes by index and reads the count anew each turn, since a handler may change the object's
  // components. Liveness is tested again before each call because the previous one may have ended
  // the contact.
  for (size_t i = 0; i < object.ComponentCount(); ++i) {
    if (!Live(contact)) return false;
    Component* c = object.ComponentAt(i);
    if (!(c->Hooks() & hook) || !c->IsActiveAndEnabled()) continue;
    switch (kind) {
      case PhysicsWorld::EventKind::enter: c->OnTriggerEnter(other); break;
      case PhysicsWorld::EventKind::stay: c->OnTriggerStay(other); break;
      case PhysicsWorld::EventKind::exit: c->OnTriggerExit(other); break;
    }
  }
  return true;
}

}  // namespace

void Physics::DispatchContacts() {
  PhysicsWorld& w = *_world;
  w.dispatching = true;
  for (size_t e = 0; e < w.events.size(); ++e) {
    const PhysicsWorld::ContactEvent ev = w.events[e];
    if (!Live(ev.contact)) continue;
    // When the first object's handlers end the contact, the second object gets no call for this
    // event.
    if (!Send(ev.contact, *ev.contact.a, *ev.contact.b, ev.kind)) continue;
    Send(ev.contact, *ev.contact.b, *ev.contact.a, ev.kind);
  }
  w.dispatching = false;
}

size_t Physics::ColliderCount() const {
  size_t n = 0;
  for (const Collider* c : _world->colliders) n += c->InWorld() ? 1 : 0;
  return n;
}

// Null before the first Add and again after Release; Remove keeps the body.
ColliderBody* Physics::Body(Collider& collider) { return collider._body.get(); }

size_t Physics::ContactCount() const { return _world->contacts.size(); }

size_t Physics::CandidatePairCount() const {
  return static_cast<size_t>(_world->world.getPairCache()->getNumOverlappingPairs());
}

}  // namespace kel
