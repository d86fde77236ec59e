/*
 * Moves a capsule through the world by repeated sweeps instead of simulating it. Move brings the
 * colliders up to date, pushes the capsule out of overlaps found by Penetration, then lets Sweep
 * find the first obstacle and bends what is left of the way along it. Both callbacks ignore the
 * mover's own body and triggers through IsObstacle. The object's transform is written once, at the
 * end, from the centre tracked in `c`.
 */
#include "platform/physics/character_mover.h"

#include <cmath>

#include "platform/physics/bullet_world.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace kel {

namespace {

/// Surfaces whose normal's y is above this are ground (45 degrees).
constexpr float kGroundNormalY = 0.7071f;
constexpr int kMaxSlides = 4;

bool IsObstacle(const btCollisionObject* o, const btCollisionObject* self) {
  return o != self && (o->getUserIndex() & kBodyTrigger) == 0;
}

struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
  const btCollisionObject* self;
  btVector3 dir;
  Sweep(const btVector3& from, const btVector3& to, const btCollisionObject* s)
      : ClosestConvexResultCallback(from, to), self(s), dir((to - from).normalized()) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return IsObstacle(static_cast<const btCollisionObject*>(proxy->m_clientObject), self);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
    const btVector3 n =
        normal_in_world ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Returning the unchanged fraction discards the hit, so a capsule resting against a wall can
    // still leave it.
    if (n.dot(dir) >= 0.0f) return m_closestHitFraction;  // moving away from it
    return ClosestConvexResultCallback::addSingleResult(r, normal_in_world);
  }
};

struct Penetration : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self;
  float deepest = 0.0f;
  Vec3 normal{0.0f};
  explicit Penetration(const btCollisionObject* s) : self(s) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return IsObstacle(static_cast<const btCollisionObject*>(proxy->m_clientObject), self);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    const float depth = -cp.getDistance();
    if (depth <= 1e-4f || depth <= deepest) return 0.0f;
    // The normal points from the other object to the first one.
    btVector3 n = cp.m_normalWorldOnB;
    // Bullet may pass the pair in either order; the flip makes the normal point out of the
    // obstacle towards the mover.
    if (w0->getCollisionObject() != self) n = -n;
    deepest = depth;
    normal = FromBt(n);
    return 0.0f;
  }
};

}  // namespace

ShapeDesc CharacterMover::Describe(const Vec3& scale) const { return CapsuleShape(radius, height, scale); }

void CharacterMover::SetRadius(float r) {
  radius = r;
  // A mover that is not live needs no refresh, because enabling it forces a sync that reads the
  // new size.
  if (IsActiveAndEnabled()) GetScene().System<Physics>().Refresh(*this);
}

void CharacterMover::SetHeight(float h) {
  height = h;
  if (IsActiveAndEnabled()) GetScene().System<Physics>().Refresh(*this);
}

uint8_t CharacterMover::Move(const Vec3& displacement) {
  if (!IsActiveAndEnabled()) return kMoveNone;
  Physics& physics = GetScene().System<Physics>();
  // Must come before the body's transform is read, or the start and the obstacles could be where
  // they were before the last moves.
  physics.SyncTransforms();
  ColliderBody* body = Physics::Body(*this);
  if (!body || !body->in_world) return kMoveNone;
  btCollisionWorld& world = physics.World().world;
  // The cast holds because Describe always yields a capsule, which is a convex shape.
  auto* shape = static_cast<btConvexShape*>(body->shape.get());
  btTransform xf = body->object.getWorldTransform();
  const Vec3 start = FromBt(xf.getOrigin());
  Vec3 c = start;
  uint8_t contact = kMoveNone;

  // Out of anything we were placed inside.
  for (int i = 0; i < kMaxSlides; ++i) {
    Penetration pen(&body->object);
    world.contactTest(&body->object, pen);
    if (pen.deepest <= 0.0f) break;
    // Only the deepest overlap is resolved per pass, so a corner can take several. The extra skin
    // leaves a gap for the sweep to start from.
    c += pen.normal * (pen.deepest + kSkin);
    xf.setOrigin(ToBt(c));
    body->object.setWorldTransform(xf);
  }

  Vec3 rest = displacement;
  for (int i = 0; i <= kMaxSlides; ++i) {
    const float len = glm::length(rest);
    if (len < 1e-6f) break;
    btTransform from = xf, to = xf;
    from.setOrigin(ToBt(c));
    to.setOrigin(ToBt(c + rest));
    Sweep sweep(from.getOrigin(), to.getOrigin(), &body->object);
    world.convexSweepTest(shape, from, to, sweep);
    if (!sweep.hasHit()) {
      c += rest;
      break;
    }
    // With len 2, a hit at fraction 0.5 and skin 0.01, travel is 0.99 and 1.01 of the way remains.
    // The clamp stops a hit nearer than the skin from moving the capsule backwards.
    const float travel = std::max(0.0f, len * sweep.m_closestHitFraction - kSkin);
    c += rest / len * travel;
    Vec3 n = FromBt(sweep.m_hitNormalWorld);
    const float nl = glm::length(n);
    n = nl > 0.0f ? n / nl : Vec3(0, 1, 0);
    rest *= 1.0f - travel / len;  // what is left of the way, less what was really travelled
    if (n.y > kGroundNormalY) {
      contact |= kMoveBelow;
      // Ground takes the fall; the horizontal rest follows its slope.
      const Vec3 h(rest.x, 0.0f, rest.z);
      // Picks the y that makes the rest perpendicular to n: h (1, 0, 0) on normal (-0.6, 0.8, 0)
      // climbs 0.75. The branch keeps n.y well above zero for the division.
      rest = h + Vec3(0.0f, -glm::dot(h, n) / n.y, 0.0f);
    } else {
      contact |= n.y < -kGroundNormalY ? kMoveAbove : kMoveSides;
      rest -= n * glm::dot(rest, n);
    }
  }

  Transform& t = transform();
  // Only the difference is added, since the body's origin is the transformed `center` and not the
  // object's position.
  t.SetPosition(t.Position() + (c - start));
  physics.Refresh(*this);
  _last_contact = contact;
  return contact;
}

}  // namespace kel
