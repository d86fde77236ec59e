#pragma once
// The player's sound and vibration switches, kept in the save's key-value store. Their keys
// start with "settings.", which no key of the game can: the game's keys all start with its name
// and version (ZUB_KELDRON_<version>__), so the two never clash. A key is written only when the
// player changes a switch; an absent key reads as on.

#include "platform/scene/scene.h"

namespace kel {
class KeyValueStore;
}

struct FeelSettings {
  static constexpr const char* kSoundKey = "settings.sound";
  static constexpr const char* kMusicKey = "settings.music";
  static constexpr const char* kVibrationKey = "settings.vibration";

  bool sound = true;
  bool music = true;
  bool vibration = true;

  /// The switches as saved (all on without a store or without saved values).
  static FeelSettings Load(const kel::KeyValueStore* store);
  /// Writes all three switches.
  void Save(kel::KeyValueStore& store) const;
  /// Switches the scene's Audio buses and Haptics accordingly (those it has).
  void Apply(kel::Scene& scene) const;
};
