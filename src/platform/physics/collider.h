#pragma once
// Colliders: the shapes the physics world knows. A collider takes part while it is live (its
// object shown and the component enabled); disabling or hiding takes it out of the world at once.
// Its object's tag and layer are the collider's tag and layer.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace kel {

class Mesh;
class Physics;
struct ColliderBody;

/// What a collider looks like in world units, for the physics world to build its shape from.
struct ShapeDesc {
  enum class Kind : uint8_t { none, box, sphere, capsule, mesh };
  Kind kind = Kind::none;
  /// box: half extents; sphere: (radius, 0, 0); capsule: (radius, total height, 0); mesh: scale.
  Vec3 dims{0.0f};
  /// The triangles of a mesh collider (null for the other kinds).
  const Mesh* mesh = nullptr;
  uint64_t mesh_version = 0;
  bool operator==(const ShapeDesc&) const = default;
};

/// Base of every collider. Settings: "center" (offset in the object's local space) and
/// "is_trigger". A trigger is passed through by rays and movers and reports contacts instead.
class Collider : public Component {
 public:
  Vec3 center{0.0f};
  bool is_trigger = false;

  Collider();
  ~Collider() override;

  /// The object's tag and layer.
  const std::string& Tag() const;
  /// Sets the object's tag.
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const;
  int Layer() const;

  bool IsTrigger() const { return is_trigger; }
  /// Switches between trigger and solid; contacts in progress end silently and start again.
  void SetIsTrigger(bool trigger);

  /// Applies changed shape settings (size, radius, height, center) at once; the physics world
  /// reads them only when the collider joins it or its object's scale changes.
  void Refresh();

  /// True while the collider is in the physics world (live and with a usable shape).
  bool InWorld() const;
  /// Order of creation; contacts are reported in this order.
  uint64_t Serial() const { return _serial; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// The shape for an object of this world scale (absolute values).
  virtual ShapeDesc Describe(const Vec3& scale) const = 0;
  /// True for a character mover (its own sweeps skip it).
  virtual bool IsMover() const { return false; }

 private:
  friend class Physics;
  std::unique_ptr<ColliderBody> _body;
  Physics* _physics = nullptr;
  uint64_t _serial;
};

}  // namespace kel
