#include "platform/render/render_types.h"

#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/scene/registry.h"

namespace kel {

void RegisterRenderTypes(Registry& registry) {
  registry.Add<Camera>("Camera", {
      Setting("field_of_view", &Camera::field_of_view),
      Setting("near_plane", &Camera::near_plane),
      Setting("far_plane", &Camera::far_plane),
      Setting("viewport", &Camera::viewport),
  });
  registry.Add<MeshHolder>("MeshHolder", {
      Setting("mesh", &MeshHolder::mesh),
  });
  registry.Add<MeshRenderer>("MeshRenderer", {
      Setting("visible", &MeshRenderer::visible),
      Setting("color", &MeshRenderer::color),
  });
}

}  // namespace kel
