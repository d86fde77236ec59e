/*
 * Derives world placement on demand by walking up the parent chain, with no world values cached
 * here. The hierarchy itself lives in the scene objects, so parents and children are looked up
 * through the owner. World-space setters convert through the parent into local values and then
 * call Touch(), which stamps the transform with the next number of a counter shared by the whole
 * scene. SetParent() goes through the scene to move the owner, then restores its placement and
 * brings its visibility into line with the new parent.
 */
#include "platform/scene/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace kel {

Transform::Transform(SceneObject& owner)
    : Object(owner.GetScene()._objects), _owner(&owner), _latest_version(&owner.GetScene()._transform_version) {}

Transform* Transform::Parent() const {
  SceneObject* p = _owner->Parent();
  return p ? &p->transform() : nullptr;
}

size_t Transform::ChildCount() const { return _owner->ChildCount(); }

Transform* Transform::GetChild(size_t index) const {
  return &_owner->Child(index)->transform();
}

glm::mat4 Transform::LocalMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), _local_position);
  m *= glm::mat4_cast(_local_rotation);
  m = glm::scale(m, _local_scale);
  return m;
}

glm::mat4 Transform::LocalToWorld() const {
  const Transform* p = Parent();
  return p ? p->LocalToWorld() * LocalMatrix() : LocalMatrix();
}

// Numbers come from one rising counter, so a later change anywhere in the chain exceeds all
// earlier ones. With 4 here and 7 on the parent this gives 7; if this transform then moves and is
// stamped 12, it gives 12.
uint64_t Transform::WorldVersion() const {
  uint64_t v = _version;
  for (const Transform* p = Parent(); p; p = p->Parent()) v = std::max(v, p->_version);
  return v;
}

glm::mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 Transform::Position() const {
  const Transform* p = Parent();
  return p ? p->TransformPoint(_local_position) : _local_position;
}

Quat Transform::Rotation() const {
  const Transform* p = Parent();
  return p ? glm::normalize(p->Rotation() * _local_rotation) : _local_rotation;
}

Vec3 Transform::LossyScale() const {
  const Transform* p = Parent();
  return p ? p->LossyScale() * _local_scale : _local_scale;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  return Vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  return Vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

void Transform::SetPosition(const Vec3& world) {
  const Transform* p = Parent();
  _local_position = p ? p->InverseTransformPoint(world) : world;
  Touch();
}

void Transform::SetRotation(const Quat& world) {
  const Transform* p = Parent();
  // The parent's inverse cancels out when Rotation() multiplies the parent's rotation back in.
  _local_rotation = glm::normalize(p ? glm::inverse(p->Rotation()) * world : world);
  Touch();
}

void Transform::LookAt(const Vec3& world_target, const Vec3& up) {
  const Vec3 dir = world_target - Position();
  // A target almost at our own position gives no direction to face, so the rotation stays as it
  // is.
  if (glm::dot(dir, dir) < kVectorEqualitySq) return;
  SetRotation(LookRotation(dir, up));
}

void Transform::SetParent(Transform* parent, bool keep_world) {
  SceneObject& me = *_owner;
  SceneObject* new_parent = parent ? &parent->Owner() : nullptr;
  KEL_ASSERT(!new_parent || &new_parent->GetScene() == &me.GetScene(),
             "SetParent() to a transform of another scene: objects never move between scenes");
  if (new_parent == me.Parent()) return;
  // A cycle would make every walk up the parent chain endless.
  if (new_parent && me.Contains(*new_parent)) {
    log::Error("transform: cannot make \"" + me.Name() + "\" a child of its own descendant \"" + new_parent->Name() + "\"");
    return;
  }
  // Read before the move, because afterwards these calls would answer through the new parent.
  const Vec3 world_pos = Position();
  const Quat world_rot = Rotation();
  const Vec3 world_scale = LossyScale();
  Scene& scene = me.GetScene();
  scene.AttachTo(scene.Detach(me), new_parent);
  // Needed even when the local values stay, since a new parent alone changes the world placement.
  Touch();
  if (keep_world) {
    SetPosition(world_pos);
    SetRotation(world_rot);
    // World scale 6 under a parent scale of 2 becomes local 3; an axis the parent scales to zero
    // cannot be divided out and takes the world scale itself.
    const Vec3 ps = parent ? parent->LossyScale() : Vec3(1.0f);
    _local_scale = Vec3(ps.x != 0 ? world_scale.x / ps.x : world_scale.x, ps.y != 0 ? world_scale.y / ps.y : world_scale.y,
                        ps.z != 0 ? world_scale.z / ps.z : world_scale.z);
  }
  // The walks run only when the shown state really changes, so moving between two shown parents
  // triggers neither.
  const bool should_show = me.ActiveSelf() && (!new_parent || new_parent->IsShown());
  if (me.IsShown() && !should_show) {
    scene.HideWalk(me);
  } else if (!me.IsShown() && should_show) {
    scene.ShowWalk(me);
  }
}

}  // namespace kel
