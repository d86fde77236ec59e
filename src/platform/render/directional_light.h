#pragma once
#include "platform/scene/component.h"
#include "platform/scene/debug_draw.h"

namespace kel {

class Scene;

/// The sun of a level: light from one direction (its object's forward, +z) with a shadow, plus
/// the ambient light of the sky (from above) and the ground (from below). Colours are sRGB.
/// The first shown, enabled one lights the scene; a level without one gets a default sun.
class DirectionalLight : public Component {
 public:
  Color color{1.0f, 0.94f, 0.82f, 1.0f};
  float intensity = 1.1f;
  Color sky{0.62f, 0.72f, 0.86f, 1.0f};
  Color ground{0.55f, 0.45f, 0.36f, 1.0f};
  float ambient = 0.55f;
  bool shadows = true;
  /// How dark shadowed places get: 0 none, 1 no sunlight at all.
  float shadow_strength = 0.7f;

  /// The light of the scene: the first shown, enabled one, or null.
  static DirectionalLight* Main(const Scene& scene);
  bool CheckSettings(std::string& error) override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace kel
