#pragma once
// What is drawn over the meshes: particles, world labels and debug lines in the world, and the
// interface in screen space.

#include <glm/mat4x4.hpp>

#include "platform/math/math.h"

namespace kel {

class Camera;
class Scene;
class SpriteBatch;
class Textures;

/// Particles as camera-facing dots, labels without a UiRect as camera-facing text, and the
/// frame's debug lines.
void DrawWorldOverlays(Scene& scene, const Camera& camera, const glm::mat4& view_proj, SpriteBatch& sprites,
                       Textures& textures);
/// Every shown interface element (objects with a UiRect) in hierarchy order, parents first:
/// images, joysticks and labels, with buttons' pressed look.
void DrawInterface(Scene& scene, SpriteBatch& sprites, Textures& textures, Vec2 screen);

}  // namespace kel
