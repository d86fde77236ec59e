/*
 * Tells the registry which members of the rendering components are settings, each under a fixed
 * name. Scene::Clone runs the copy function of every field listed here, and it refuses a component
 * that has no registered type. The mesh of a holder is the one field whose copy function is
 * extended.
 */
#include "platform/render/render_types.h"

#include "platform/render/camera.h"
#include "platform/render/directional_light.h"
#include "platform/mesh/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/settings/settings.h"

KEL_RECORD_FIELDS(kel::MeshSource,
    kel::Setting("shape", &kel::MeshSource::shape),
    kel::Setting("size", &kel::MeshSource::size),
    kel::Setting("segments", &kel::MeshSource::segments),
    kel::Setting("up", &kel::MeshSource::up),
    kel::Setting("vertices", &kel::MeshSource::vertices),
    kel::Setting("triangles", &kel::MeshSource::triangles),
    kel::Setting("uvs", &kel::MeshSource::uvs));
KEL_RECORD_FIELDS(kel::Color,
    kel::Setting("r", &kel::Color::r),
    kel::Setting("g", &kel::Color::g),
    kel::Setting("b", &kel::Color::b),
    kel::Setting("a", &kel::Color::a));

namespace kel {
namespace {

// A copy of a holder builds its own mesh from the description; a holder without one (a model's
// mesh, set in code) has nothing to build from, so its copy shares the mesh.
FieldInfo MeshSetting() {
  FieldInfo f = Setting("mesh", &MeshHolder::mesh);
  // The capture takes the ordinary copy function by value before the assignment replaces it, so
  // the wrapper calls that one and not itself.
  f.copy = [copy = f.copy](const void* src, void* dst, const CloneContext& ctx) {
    copy(src, dst, ctx);
    const auto* from = static_cast<const MeshHolder*>(src);
    // Comes after the ordinary copy, so the shared mesh is set last. A holder with neither a
    // description nor a mesh is skipped, so SetSharedMesh is not handed null.
    if (!from->Described() && from->CurrentMesh()) static_cast<MeshHolder*>(dst)->SetSharedMesh(from->CurrentMesh());
  };
  return f;
}

}  // namespace

void RegisterRenderTypes(Registry& registry) {
  registry.Add<Camera>("Camera", {
      Setting("field_of_view", &Camera::field_of_view),
      Setting("near_plane", &Camera::near_plane),
      Setting("far_plane", &Camera::far_plane),
      Setting("viewport", &Camera::viewport),
  });
  registry.Add<MeshHolder>("MeshHolder", {
      MeshSetting(),
  });
  // Each data member that MeshRenderer declares has a line here; one added without a line would
  // not be carried over by Scene::Clone.
  registry.Add<MeshRenderer>("MeshRenderer", {
      Setting("visible", &MeshRenderer::visible),
      Setting("color", &MeshRenderer::color),
      Setting("texture", &MeshRenderer::texture),
      Setting("flat", &MeshRenderer::flat),
      Setting("cast_shadows", &MeshRenderer::cast_shadows),
  });
  registry.Add<DirectionalLight>("DirectionalLight", {
      Setting("color", &DirectionalLight::color),
      Setting("intensity", &DirectionalLight::intensity),
      Setting("sky", &DirectionalLight::sky),
      Setting("ground", &DirectionalLight::ground),
      Setting("ambient", &DirectionalLight::ambient),
      Setting("shadows", &DirectionalLight::shadows),
      Setting("shadow_strength", &DirectionalLight::shadow_strength),
  });
}

}  // namespace kel
