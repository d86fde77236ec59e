/*
 * Keeps money in memory and writes it, like the other named integers, to the key-value store under
 * a prefix built at injection. Loading also goes through the MONEY setter, so a restored amount is
 * clamped and announced like a new one.
 */
#include "core/zub_storage.h"

#include "core/save_slot.h"
#include "platform/compose/container.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

void ZUB_Storage::Inject(kel::Container& c) {
  if (auto* part = c.Resolve<kel::ParticleEffect>(this)) _part_money = part;
  _signal = c.Resolve<kel::SignalBus>(this);
  if (const bool* cheat = c.Resolve<bool>(this)) _cheat = *cheat;
  // Must precede the road infix below, since constructor overwrites _game_ver. Version 7 on road 2
  // gives the money key "ZUB_KELDRON_7_road2__money".
  if (const int32_t* version = c.Resolve<int32_t>(this)) constructor(*version);
  // A later road of the campaign keeps its values apart from road 1's.
  if (const SaveSlot* slot = GetScene().FindSystem<SaveSlot>()) _game_ver += SaveSlot::KeyInfix(slot->Road());
}

void ZUB_Storage::constructor(int32_t version) { _game_ver = _game_name + std::to_string(version) + "_"; }

kel::KeyValueStore& ZUB_Storage::Store() {
  kel::KeyValueStore* store = GetScene().Store();
  return store ? *store : _no_save;
}

int32_t ZUB_Storage::MONEY() {
  if (!_loaded) Load();
  return _money;
}

void ZUB_Storage::MONEY(int32_t value) {
  const int32_t v = value < 0 ? 0 : value;
  if (_started && v > _money && _part_money) _part_money->Play();
  if (_started && v < _money && _signal) _signal->Fire(ZUB_SignalLevel(ZUB_LevelState::buy, 0));
  _money = v;
  if (_signal) _signal->Fire(ZUB_SignalGui(ZUB_DoGUI::refresh));
  Save();
}

void ZUB_Storage::Load() {
  // Set before the setter runs: MONEY ends in Save, which would call Load again and recurse
  // without end.
  _loaded = true;
  MONEY(Store().Get(MoneyKey(), 0));
}

void ZUB_Storage::Save() {
  if (!_loaded) Load();
  if (_cheat) return;
  Store().Set(MoneyKey(), _money);
}

int32_t ZUB_Storage::Load(const std::string& name) { return Store().Get(_game_ver + "_" + name, -1); }

void ZUB_Storage::Save(const std::string& name, int32_t val) {
  if (_cheat) return;
  Store().Set(_game_ver + "_" + name, val);
}

void ZUB_Storage::FirstTick() {
  // Loading before _started is set keeps a restored amount from playing the particle.
  Load();
  _started = true;
  if (_cheat) MONEY(1000000);
}

