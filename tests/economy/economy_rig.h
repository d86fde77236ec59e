#pragma once
// A level's composition in code: the real MainInstaller with a storage on a store the test owns
// (so a second rig on the same store is the next start), and a log of the interface and level
// signals. Frames are 1/60 s unless a test says otherwise.

#include <string>
#include <vector>

#include "game/main_installer.h"
#include "core/zub_storage.h"
#include "platform/scene/scene.h"
#include "platform/storage/key_value_store.h"

namespace econ {

using Log = std::vector<std::string>;
inline constexpr float kDt = 1.0f / 60.0f;

/// Writes "gui refresh", "level buy" ... as the signals go out.
class SignalLog : public kel::Component {
 public:
  Log* log = nullptr;
  kel::SignalBus* _signal = nullptr;
  void Inject(kel::Container& c) override { _signal = c.Resolve<kel::SignalBus>(this); }
  void OnEnable() override {
    _signal->Subscribe<&SignalLog::OnGui>(this);
    _signal->Subscribe<&SignalLog::OnLevel>(this);
  }
  void OnDisable() override {
    _signal->Unsubscribe<&SignalLog::OnGui>(this);
    _signal->Unsubscribe<&SignalLog::OnLevel>(this);
  }
  void OnGui(const ZUB_SignalGui& s) { log->push_back(std::string("gui ") + ToString(s.ACTION)); }
  void OnLevel(const ZUB_SignalLevel& s) { log->push_back(std::string("level ") + ToString(s.STATE)); }
};

struct Rig {
  Log signals;
  kel::Scene scene;
  kel::SceneObject* staging;
  MainInstaller* installer;
  ZUB_Storage* storage;

  explicit Rig(kel::KeyValueStore& store, bool cheat = false) {
    scene.SetStore(&store);
    staging = scene.CreateObject("staging");
    staging->SetActive(false);
    installer = scene.CreateObject("Composition", staging)->AddComponent<MainInstaller>();
    installer->GAME_VERSION = 7;
    installer->CHEAT = cheat;
    storage = scene.CreateObject("Storage", staging)->AddComponent<ZUB_Storage>();
    installer->STORAGE = storage;
    scene.CreateObject("Signal log", staging)->AddComponent<SignalLog>()->log = &signals;
  }
  kel::SceneObject* Object(const std::string& name, kel::SceneObject* parent = nullptr) {
    return scene.CreateObject(name, parent ? parent : staging);
  }
  /// Composes and shows the level, then runs the first frame (first ticks: the storage loads).
  void Begin() {
    scene.Begin(*staging);
    Frame();
  }
  void Frame(int n = 1, float dt = kDt) {
    for (int i = 0; i < n; ++i) scene.Frame(dt);
  }
};

inline constexpr const char* kMoneyKey = "ZUB_KELDRON_7__money";
inline std::string Key(const std::string& name) { return "ZUB_KELDRON_7__" + name; }

}  // namespace econ
