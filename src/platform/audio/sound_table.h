#pragma once
// The table a designer edits to say which sound answers which game event, how loud, at what
// pitch and how often (assets/sounds/sounds.json; docs/sound.md describes it):
//
//   {"music": {"sound": "music_calm", "gain": 0.3},
//    "events": {
//      "coin_picked_up": {"sound": "coin", "gain": 0.8, "min_interval": 0.03,
//                         "streak": {"step": 0.06, "max": 1.6, "within": 0.7}},
//      "painting": {"sound": "scrape", "loop": true, "full": 900, "pitch": [0.9, 1.15]}}}
//
// Reading refuses what it does not know (a misspelt entry), so a typo is caught at once; which
// event and sound names exist is checked against the game and the sounds folder by Check.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/scene/load_error.h"

namespace kel {

/// What one event plays.
struct SoundCue {
  std::string event;          // the game event's name
  std::string sound;          // a file <sound>.wav in the sounds folder
  std::string pointer;        // where the entry stands in the file (JSON pointer), for messages
  float gain = 1.0f;
  float pitch_min = 1.0f;     // one-shots: a pitch drawn in [min, max]; loops: from level 0 to 1
  float pitch_max = 1.0f;
  float min_interval = 0.0f;  // seconds of game time at least between two starts; closer ones are dropped
  int32_t max_voices = 0;     // at most this many at once (0: no limit); the oldest makes way
  float streak_step = 0.0f;   // pitch added by each start within `streak_within` of the last one
  float streak_max = 1.0f;    // highest pitch a streak reaches
  float streak_within = 0.0f;
  bool loop = false;          // a loop whose gain follows a level (Raise adds to it, see SoundCues)
  float full = 1.0f;          // loops: the amount per second that plays at full gain
  int32_t vibrate_ms = 0;     // a vibration of that length with the sound
  AudioBus bus = AudioBus::effects;
};

class SoundTable {
 public:
  std::string file;         // where it was read from (it names the file in faults)
  std::vector<SoundCue> cues;
  std::string music;        // a looping sound on the music bus; empty: none
  float music_gain = 1.0f;

  /// Reads the table at `path`. False with `error` set (file, JSON pointer, what) when the file
  /// is missing, not JSON, or has an entry of the wrong kind or unknown.
  static bool LoadFile(const std::string& path, SoundTable& out, LoadError& error);
  /// The same for a file's text; `path` names it in faults.
  static bool Parse(const std::string& text, const std::string& path, SoundTable& out, LoadError& error);

  /// Every sound name the table uses (music included), each once, in the order first used.
  std::vector<std::string> SoundNames() const;
  /// Faults that would leave the game silent where the table means a sound: an event name that
  /// is not in `known_events`, a sound with no readable WAV file in `sounds_folder`.
  std::vector<LoadError> Check(const std::vector<std::string>& known_events, const std::string& sounds_folder) const;
};

}  // namespace kel
