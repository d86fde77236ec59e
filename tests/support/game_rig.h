#pragma once
// Test support: the start every game rig shares (header only, so the benchmarks can build on it).
// A scene saving into a store, a hidden staging object to build the level under (nothing wakes
// until Begin), the real composition root (MainInstaller) with its storage, one log of what
// happens, and frames. Each subsystem's rig builds its own objects on it.

#include <cstdint>
#include <deque>
#include <string>

#include "core/zub_storage.h"
#include "game/main_installer.h"
#include "platform/compose/event.h"
#include "platform/scene/scene.h"
#include "platform/storage/key_value_store.h"
#include "support/recorder.h"
#include "support/signal_log.h"

namespace test {

/// One frame of the rigs unless a test says otherwise.
inline constexpr float kDt = 1.0f / 60.0f;

/// The shared start of the rigs; a rig derives from it and stages its level's objects.
struct GameRig {
  /// How the level is composed.
  struct Options {
    kel::KeyValueStore* store = nullptr;  // the test's own (so that a second rig on it is the
                                          // next start); null: one of the rig's, in memory
    bool cheat = false;
    int32_t version = 7;  // the game version the storage's keys carry
  };

  Log log;  // before the scene, which may write to it as it ends
  std::deque<std::pair<Log*, std::string>> notes;  // what Note subscriptions write
  kel::KeyValueStore own_store;
  kel::KeyValueStore& store;
  kel::Scene scene;
  kel::SceneObject* staging;
  MainInstaller* installer;
  ZUB_Storage* storage;

  GameRig() : GameRig(Options{}) {}
  explicit GameRig(const Options& options) : store(options.store ? *options.store : own_store) {
    if (!options.store) own_store.OpenInMemory();
    scene.SetStore(&store);
    staging = scene.CreateObject("staging");
    staging->SetActive(false);
    installer = scene.CreateObject("Composition", staging)->AddComponent<MainInstaller>();
    installer->GAME_VERSION = options.version;
    installer->CHEAT = options.cheat;
    storage = scene.CreateObject("Storage", staging)->AddComponent<ZUB_Storage>();
    installer->STORAGE = storage;
  }
  GameRig(const GameRig&) = delete;
  GameRig& operator=(const GameRig&) = delete;

  /// An object under the staging object (or under `parent`).
  kel::SceneObject* Object(const std::string& name, kel::SceneObject* parent = nullptr) {
    return scene.CreateObject(name, parent ? parent : staging);
  }
  /// Writes the signals of `kinds` into the log from the level's start, after the objects
  /// staged so far.
  SignalLog* LogSignals(uint32_t kinds = SignalLog::kAll) { return AddSignalLog(scene, staging, log, kinds); }
  /// Writes `text` into the log each time `evt` is raised.
  template <class... A>
  void Note(kel::Event<A...>& evt, const std::string& text) {
    notes.emplace_back(&log, text);
    evt.Subscribe(&notes.back(), [](void* ctx, A...) {
      auto* note = static_cast<std::pair<Log*, std::string>*>(ctx);
      note->first->push_back(note->second);
    });
  }

  /// Composes and starts the level: bindings, injection, then wake and enable.
  void Compose() { scene.Begin(*staging); }
  /// Runs `n` frames of `dt` seconds.
  void Frame(int n = 1, float dt = kDt) {
    for (int i = 0; i < n; ++i) scene.Frame(dt);
  }
  /// Frames of one physics step each.
  void Step(int n = 1) { Frame(n, kel::Scene::kPhysicsStep); }
  /// Runs frames until `done` holds (at most `limit`); returns how many ran.
  template <class F>
  int Until(F done, int limit = 1200) {
    int n = 0;
    for (; n < limit && !done(); ++n) Frame();
    return n;
  }
};

}  // namespace test
