#pragma once
// The camera the scene is seen through. Its object's forward (+z) is the view direction, +y is
// up and +x is right on the screen; screen points are pixels with the origin at the bottom left.

#include <glm/mat4x4.hpp>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace kel {

class Scene;

/// A perspective camera. Settings: "field_of_view" (vertical, degrees), "near_plane", "far_plane",
/// "viewport" (the part of the screen it draws into, as fractions [x, y, width, height] from the
/// bottom left; the whole screen by default).
class Camera : public Component {
 public:
  float field_of_view = 60.0f;
  float near_plane = 0.3f;
  float far_plane = 1000.0f;
  std::vector<float> viewport{0.0f, 0.0f, 1.0f, 1.0f};

  /// The main camera: the first shown, enabled camera on an object tagged "MainCamera", else the
  /// first shown, enabled camera; null when the scene has none.
  static Camera* Main(const Scene& scene);

  /// The screen's size in pixels (the scene's input state knows it).
  Vec2 ScreenSize() const;
  /// The camera's own size in pixels: the screen's size times its viewport, rounded.
  Vec2 PixelSize() const;
  /// The viewport in pixels: x, y (bottom left) and width, height.
  glm::vec4 PixelRect() const;
  float Aspect() const;
  /// World to eye space in the drawing convention: x right, y up, looking down -z.
  glm::mat4 ViewMatrix() const;
  /// Eye space to clip space for `aspect` (width over height), depth -1..1.
  glm::mat4 ProjectionMatrix(float aspect) const;
  /// A world point as a screen point: x and y in pixels from the screen's bottom left, z the distance in
  /// front of the camera along its forward (negative behind it).
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  /// The ray through a screen point (pixels from the bottom left): origin on the near plane and
  /// a unit direction.
  void ScreenPointToRay(Vec2 screen, Vec3& origin, Vec3& direction) const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace kel
