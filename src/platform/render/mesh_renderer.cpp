/*
 * Keeps the scene's ComponentList<MeshRenderer> in step with the enabled renderers: joined on
 * enable, left on disable.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/scene/component_list.h"

namespace kel {

void MeshRenderer::OnEnable() { GetScene().System<ComponentList<MeshRenderer>>().Join(*this); }

void MeshRenderer::OnDisable() {
  if (auto* list = GetScene().FindSystem<ComponentList<MeshRenderer>>()) list->Leave(*this);
}

}  // namespace kel
