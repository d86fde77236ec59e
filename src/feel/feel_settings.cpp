/*
 * Carries the three switches between the key-value store and the scene's audio and haptics. Load
 * and Save only move values; nothing is heard or felt differently until Apply runs.
 */
#include "feel/feel_settings.h"

#include "platform/audio/audio.h"
#include "platform/audio/haptics.h"
#include "platform/storage/key_value_store.h"

FeelSettings FeelSettings::Load(const kel::KeyValueStore* store) {
  FeelSettings s;
  if (!store) return s;
  // Any stored value other than 0 counts as on.
  s.sound = store->Get(kSoundKey, 1) != 0;
  s.music = store->Get(kMusicKey, 1) != 0;
  s.vibration = store->Get(kVibrationKey, 1) != 0;
  return s;
}

void FeelSettings::Save(kel::KeyValueStore& store) const {
  store.Set(kSoundKey, sound ? 1 : 0);
  store.Set(kMusicKey, music ? 1 : 0);
  store.Set(kVibrationKey, vibration ? 1 : 0);
}

void FeelSettings::Apply(kel::Scene& scene) const {
  if (kel::Audio* audio = scene.FindSystem<kel::Audio>()) {
    audio->SetBusOn(kel::AudioBus::effects, sound);
    audio->SetBusOn(kel::AudioBus::music, music);
  }
  // A scene without haptics is simply skipped.
  if (kel::Haptics* haptics = scene.FindSystem<kel::Haptics>()) haptics->SetEnabled(vibration);
}
