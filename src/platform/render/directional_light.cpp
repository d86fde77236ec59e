#include "platform/render/directional_light.h"

#include "platform/mesh/mesh.h"  // the Color record of scene files
#include "platform/scene/scene.h"

namespace kel {

DirectionalLight* DirectionalLight::Main(const Scene& scene) {
  static std::vector<DirectionalLight*> all;  // kept, so a frame's lookup allocates nothing
  all.clear();
  scene.FindAll(all);
  for (DirectionalLight* l : all) {
    if (l->IsActiveAndEnabled()) return l;
  }
  return nullptr;
}

bool DirectionalLight::CheckSettings(std::string& error) {
  if (!(intensity >= 0.0f) || !(ambient >= 0.0f)) {
    error = "\"intensity\" and \"ambient\" must not be negative";
    return false;
  }
  if (!(shadow_strength >= 0.0f && shadow_strength <= 1.0f)) {
    error = "\"shadow_strength\" must lie within 0..1";
    return false;
  }
  return true;
}

}  // namespace kel
