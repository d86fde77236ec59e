/*
 * Holds the references and values of the scene that InstallBindings offers to the container.
 */
#pragma once
#include <cstdint>

#include "core/zub_main.h"
#include "core/zub_pull.h"
#include "core/zub_signals.h"
#include "core/zub_storage.h"
#include "platform/motion/particle_effect.h"
#include "platform/scene/component.h"
#include "platform/scene/scene.h"

// Forward declarations are enough for the references below; the .cpp includes the full types,
// which it needs for binding.
class ZUB_GUI;
class ZUB_Repair;
class ZUB_Input;
class ZUB_Painter;

/// The composition root: declares the signal kinds and offers the scene's single instances.
class MainInstaller : public kel::Component, public kel::Installer {
 public:
  int32_t GAME_VERSION = 0;
  bool CHEAT = false;
  kel::Ref<ZUB_GUI> GUI;
  kel::Ref<ZUB_Repair> REPAIR;
  kel::Ref<ZUB_Painter> PAINTER;
  kel::Ref<ZUB_Main> MAIN;
  kel::Ref<ZUB_Input> INPUT;
  kel::Ref<ZUB_Storage> STORAGE;
  // Same type as MONEY, so swapping the two would still compile.
  kel::Ref<ZUB_Pull> ROCK;
  kel::Ref<ZUB_Pull> MONEY;
  kel::Ref<ZUB_Signals> SIGNALS;
  kel::Ref<kel::Transform> PARENT;
  kel::Ref<kel::ParticleEffect> MONEY_PART;

  void InstallBindings(kel::Container& c) override;
};
