/*
 * Turns a loaded model into scene objects in one pass over its node list, then hands its clips to
 * a player on the root. Meshes and clips are passed on as shared pointers, so placements share
 * them.
 */
#include "platform/content/model_builder.h"

#include <vector>

#include "platform/motion/animation_player.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

namespace kel {

namespace {

// Components go through the registry, so that copies of the model keep them.
template <class T>
T* AddRegistered(SceneObject& o) {
  const ComponentType* type = Registry::Instance().Find(std::type_index(typeid(T)));
  // A type missing from the registry is still added, through the typed overload.
  return type ? static_cast<T*>(o.AddComponent(*type)) : o.AddComponent<T>();
}

void AddPart(const ModelPart& part, SceneObject& o) {
  AddRegistered<MeshHolder>(o)->SetSharedMesh(part.mesh);
  AddRegistered<MeshRenderer>(o)->color = part.color;
}

}  // namespace

void ModelBuilder::Build(const ModelAsset& model, SceneObject& root) {
  Scene& scene = root.GetScene();
  std::vector<SceneObject*> made(model.nodes.size(), nullptr);
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    const ModelNode& node = model.nodes[i];
    // Looks up an object made earlier in this loop, so a parent's index must be lower than its
    // child's; -1 selects the root.
    SceneObject* parent = node.parent >= 0 ? made[static_cast<size_t>(node.parent)] : &root;
    SceneObject* o = scene.CreateObject(node.name, parent);
    o->transform().SetLocalPosition(node.position);
    o->transform().SetLocalRotation(node.rotation);
    o->transform().SetLocalScale(node.scale);
    if (!node.active) o->SetActive(false);
    if (node.parts.size() == 1) {
      AddPart(model.parts[static_cast<size_t>(node.parts[0])], *o);
    } else {
      // A node without parts skips this loop and stays a bare object; three parts give "part0" to
      // "part2".
      for (size_t p = 0; p < node.parts.size(); ++p) {
        AddPart(model.parts[static_cast<size_t>(node.parts[p])], *scene.CreateObject("part" + std::to_string(p), o));
      }
    }
    made[i] = o;
  }
  if (model.clips.empty()) return;
  // A player already on the root is reused, keeping one for all clips.
  AnimationPlayer* player = root.GetComponent<AnimationPlayer>();
  if (!player) player = AddRegistered<AnimationPlayer>(root);
  for (const auto& clip : model.clips) player->AddClip(clip);
}

}  // namespace kel
