/*
 * Picks the scene's main camera and converts between world space and screen pixels. Both
 * directions start from PixelRect, so a point projected with WorldToScreenPoint and a ray from
 * ScreenPointToRay agree on the viewport. Cameras join a per-scene list on enable and leave it on
 * disable, and Main searches that list.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "platform/input/input_state.h"
#include "platform/scene/component_list.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

namespace kel {

Camera* Camera::Main(const Scene& scene) {
  auto* list = scene.FindSystem<ComponentList<Camera>>();
  if (!list) return nullptr;
  Camera* first = nullptr;
  for (Camera* c : list->InHierarchyOrder()) {
    if (c->Owner().CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

Vec2 Camera::ScreenSize() const {
  if (const InputState* input = GetScene().FindSystem<InputState>()) return input->ScreenSize();
  return Vec2(540.0f, 960.0f);
}

glm::vec4 Camera::PixelRect() const {
  const Vec2 screen = ScreenSize();
  float v[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  // Entries missing from a short viewport keep their whole-screen defaults.
  for (size_t i = 0; i < 4 && i < viewport.size(); ++i) v[i] = viewport[i];
  // The edges are rounded, not the size, so neighbouring viewports meet without a gap. On a 541
  // pixel wide screen, two halves meet at 271 and get widths of 271 and 270.
  const float x0 = std::round(std::clamp(v[0], 0.0f, 1.0f) * screen.x);
  const float y0 = std::round(std::clamp(v[1], 0.0f, 1.0f) * screen.y);
  const float x1 = std::round(std::clamp(v[0] + v[2], 0.0f, 1.0f) * screen.x);
  const float y1 = std::round(std::clamp(v[1] + v[3], 0.0f, 1.0f) * screen.y);
  return glm::vec4(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

Vec2 Camera::PixelSize() const {
  const glm::vec4 r = PixelRect();
  return Vec2(r.z, r.w);
}

float Camera::Aspect() const {
  const Vec2 size = PixelSize();
  return size.y > 0.0f ? size.x / size.y : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = Owner().transform();
  const Vec3 eye = t.Position();
  const Quat r = t.Rotation();
  const Vec3 right = r * Vec3(1, 0, 0);
  const Vec3 up = r * Vec3(0, 1, 0);
  const Vec3 forward = r * Vec3(0, 0, 1);
  // Rows: eye-space x = right, y = up, z = -forward.
  glm::mat4 m(1.0f);
  // glm indexes by column first, so m[1][0] is row 0, column 1.
  m[0][0] = right.x;
  m[1][0] = right.y;
  m[2][0] = right.z;
  m[0][1] = up.x;
  m[1][1] = up.y;
  m[2][1] = up.z;
  m[0][2] = -forward.x;
  m[1][2] = -forward.y;
  m[2][2] = -forward.z;
  // Moves the eye to the origin, measured along the rotated axes; the z term is positive because
  // its row holds -forward.
  m[3][0] = -glm::dot(right, eye);
  m[3][1] = -glm::dot(up, eye);
  m[3][2] = glm::dot(forward, eye);
  return m;
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  return glm::perspective(field_of_view * kDegToRad, aspect, near_plane, far_plane);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const glm::vec4 rect = PixelRect();
  const glm::vec4 eye = ViewMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = ProjectionMatrix(Aspect()) * eye;
  const float depth = -eye.z;
  // A point level with the eye has no projection, and dividing by w would fail.
  if (clip.w == 0.0f) return Vec3(0.0f, 0.0f, depth);
  const float nx = clip.x / clip.w;
  const float ny = clip.y / clip.w;
  return Vec3(rect.x + (nx * 0.5f + 0.5f) * rect.z, rect.y + (ny * 0.5f + 0.5f) * rect.w, depth);
}

void Camera::ScreenPointToRay(Vec2 screen, Vec3& origin, Vec3& direction) const {
  const glm::vec4 rect = PixelRect();
  const float nx = rect.z > 0.0f ? (screen.x - rect.x) / rect.z * 2.0f - 1.0f : 0.0f;
  const float ny = rect.w > 0.0f ? (screen.y - rect.y) / rect.w * 2.0f - 1.0f : 0.0f;
  const float tan_half = std::tan(field_of_view * kDegToRad * 0.5f);
  const Transform& t = Owner().transform();
  const Quat r = t.Rotation();
  // At distance 1 the view reaches tan_half up and down: 60 degrees gives about 0.577.
  const Vec3 local(nx * tan_half * Aspect(), ny * tan_half, 1.0f);
  direction = glm::normalize(r * local);
  // Dividing by the cosine to the forward axis puts the origin on the near plane: with near 0.3
  // and cosine 0.5 it lies 0.6 along the ray.
  origin = t.Position() + direction * (near_plane / glm::dot(direction, r * Vec3(0, 0, 1)));
}

void Camera::OnEnable() { GetScene().System<ComponentList<Camera>>().Join(*this); }

void Camera::OnDisable() {
  if (auto* list = GetScene().FindSystem<ComponentList<Camera>>()) list->Leave(*this);
}

}  // namespace kel
