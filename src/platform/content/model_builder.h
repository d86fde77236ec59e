#pragma once
#include "platform/content/model.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_object.h"

namespace kel {

/// Places a model: its nodes become objects below a root, its meshes mesh holders and renderers,
/// its clips an AnimationPlayer on the root.
class ModelBuilder {
 public:
  /// Builds `model` below `root` (which keeps its own name and placement). Every node becomes a
  /// child object named after it, with the node's local placement and active flag; a node with
  /// one mesh gets a MeshHolder sharing it and a MeshRenderer in its colour (several meshes go on
  /// children "part0", "part1", ...). When the model has clips, the root gets an AnimationPlayer
  /// holding them all (one is added if the root has none yet).
  static void Build(const ModelAsset& model, SceneObject& root);
};

}  // namespace kel
