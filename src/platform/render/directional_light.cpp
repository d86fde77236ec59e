/*
 * Keeps enabled directional lights in a per-scene list, offers the first in hierarchy order as the
 * main one, and checks the light's settings.
 */
#include "platform/render/directional_light.h"

#include "platform/mesh/mesh.h"  // the Color record of scene files
#include "platform/scene/component_list.h"
#include "platform/scene/scene.h"

namespace kel {

DirectionalLight* DirectionalLight::Main(const Scene& scene) {
  auto* list = scene.FindSystem<ComponentList<DirectionalLight>>();
  // An empty list is caught here because front() needs at least one element.
  if (!list || list->Size() == 0) return nullptr;
  return list->InHierarchyOrder().front();
}

bool DirectionalLight::CheckSettings(std::string& error) {
  // Negated comparisons also refuse NaN, which a plain "less than zero" would let through.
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

void DirectionalLight::OnEnable() { GetScene().System<ComponentList<DirectionalLight>>().Join(*this); }

void DirectionalLight::OnDisable() {
  if (auto* list = GetScene().FindSystem<ComponentList<DirectionalLight>>()) list->Leave(*this);
}

}  // namespace kel
