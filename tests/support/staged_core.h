#pragma once
// The start every game rig shares: a scene saving into an in-memory store, a hidden staging
// object to build under (nothing wakes until Begin), and the composition root with its storage.

#include <cstdint>

#include "game/main_installer.h"
#include "core/zub_storage.h"
#include "platform/scene/scene.h"
#include "platform/storage/key_value_store.h"

namespace test {

struct StagedCore {
  kel::SceneObject* staging;
  MainInstaller* installer;
  ZUB_Storage* storage;
};

/// Readies `scene` on `store` (in memory) and stages the composition root (game version
/// `version`) bound to a new storage.
inline StagedCore StageCore(kel::Scene& scene, kel::KeyValueStore& store, int32_t version = 7) {
  store.OpenInMemory();
  scene.SetStore(&store);
  StagedCore core;
  core.staging = scene.CreateObject("staging");
  core.staging->SetActive(false);
  core.installer = scene.CreateObject("Composition", core.staging)->AddComponent<MainInstaller>();
  core.installer->GAME_VERSION = version;
  core.storage = scene.CreateObject("Storage", core.staging)->AddComponent<ZUB_Storage>();
  return core;
}

}  // namespace test
