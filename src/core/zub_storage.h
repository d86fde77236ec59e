#pragma once
#include <cstdint>
#include <string>

#include "core/zub_signals_types.h"
#include "platform/compose/signal_bus.h"
#include "platform/motion/particle_effect.h"
#include "platform/scene/component.h"
#include "platform/storage/key_value_store.h"

/// Money and the game's saved integers, on the device's key-value store. Every key starts with
/// the game name and version: ZUB_KELDRON_<version>__<name>, and ZUB_KELDRON_<version>__money;
/// a later road of the campaign (core/save_slot.h) adds its number: ZUB_KELDRON_<version>_road<N>__<name>.
class ZUB_Storage : public kel::Component {
 public:
  std::string _game_name = "ZUB_KELDRON_";
  std::string _game_ver;
  bool _loaded = false;
  int32_t _money = 0;
  bool _started = false;
  kel::Ref<kel::ParticleEffect> _part_money;
  kel::SignalBus* _signal = nullptr;
  bool _cheat = false;

  /// Injected with the game version before any wake: sets the key prefix (Inject then adds the
  /// scene's road, when it has a SaveSlot).
  void constructor(int32_t version);
  /// Current money; the first read loads it.
  int32_t MONEY();
  /// Sets money (clamped at 0): plays the particle on a rise and fires `buy` on a fall once
  /// started, then fires `refresh` and saves.
  void MONEY(int32_t value);
  /// Reads the money key (0 when absent) and passes it through the MONEY write.
  void Load();
  /// Writes money under its key, unless the cheat switch is on.
  void Save();
  /// The named integer, or -1 when absent.
  int32_t Load(const std::string& name);
  /// Writes the named integer, unless the cheat switch is on.
  void Save(const std::string& name, int32_t val);

  void Inject(kel::Container& c) override;
  void FirstTick() override;

 private:
  kel::KeyValueStore& Store();
  std::string MoneyKey() const { return _game_ver + "_money"; }
  kel::KeyValueStore _no_save;  // used when the scene has no save store
};
