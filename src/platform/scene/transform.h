#pragma once
#include "platform/math/math.h"
#include "platform/object/object.h"

#include <glm/mat4x4.hpp>

namespace kel {

class SceneObject;

/// Position, rotation and scale of a scene object, local to its parent's transform.
class Transform : public Object {
 public:
  /// The transform of `owner`, an object of a scene under construction.
  explicit Transform(SceneObject& owner);

  SceneObject& Owner() const { return *_owner; }
  /// The parent's transform, or null at the top level.
  Transform* Parent() const;
  size_t ChildCount() const;
  /// The transform of child `index`, below ChildCount().
  Transform* GetChild(size_t index) const;

  /// Re-parents the owner. With keep_world the world placement stays; otherwise the local one does.
  void SetParent(Transform* parent, bool keep_world = true);

  const Vec3& LocalPosition() const { return _local_position; }
  const Quat& LocalRotation() const { return _local_rotation; }
  const Vec3& LocalScale() const { return _local_scale; }
  void SetLocalPosition(const Vec3& p) {
    _local_position = p;
    Touch();
  }
  void SetLocalRotation(const Quat& q) {
    _local_rotation = glm::normalize(q);
    Touch();
  }
  void SetLocalScale(const Vec3& s) {
    _local_scale = s;
    Touch();
  }
  /// Local Euler angles in degrees, each in [0, 360).
  Vec3 LocalEuler() const { return ToEuler(_local_rotation); }
  void SetLocalEuler(const Vec3& degrees) {
    _local_rotation = FromEuler(degrees);
    Touch();
  }

  Vec3 Position() const;
  Quat Rotation() const;
  void SetPosition(const Vec3& world);
  void SetRotation(const Quat& world);
  Vec3 Euler() const { return ToEuler(Rotation()); }
  void SetEuler(const Vec3& degrees) { SetRotation(FromEuler(degrees)); }
  /// World scale, ignoring any skew from rotated, non-uniformly scaled parents.
  Vec3 LossyScale() const;

  Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
  Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
  Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }

  glm::mat4 LocalMatrix() const;
  glm::mat4 LocalToWorld() const;
  glm::mat4 WorldToLocal() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(Rotation()) * world; }

  /// Turns the forward axis towards a world point.
  void LookAt(const Vec3& world_target, const Vec3& up = Vec3(0, 1, 0));

  /// Takes a value its scene never handed out before whenever this transform's local placement or
  /// parent changes, so a cached world placement can tell it is stale.
  uint64_t Version() const { return _version; }
  /// The largest Version() from here up the parent chain: it changes whenever the world placement
  /// may have changed (this transform or any ancestor moved or was re-parented).
  uint64_t WorldVersion() const;
  // The latest version of the scene's transforms is Scene::LatestTransformVersion().

 private:
  void Touch() { _version = ++*_latest_version; }

  SceneObject* _owner;
  uint64_t* _latest_version;  // the scene's counter
  Vec3 _local_position{0.0f};
  Quat _local_rotation = Identity();
  Vec3 _local_scale{1.0f};
  uint64_t _version = 0;
};

}  // namespace kel
