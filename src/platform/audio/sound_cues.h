#pragma once
// Game events to sounds: the scene's SoundTable applied. The game raises events by name (each
// declared once at start-up, so a table naming an unknown one can be refused); each raise plays
// the event's sound within the table's limits (the least time between two starts, the most
// voices at once, a pitch that rises over a quick streak) and vibrates where the table says.
// A looping event sounds while it is being raised: what is raised over a frame, per second,
// against the entry's "full", sets the loop's level, which follows smoothly.
//
// Limits run on game time and a random source of the cues' own, never the scene's, so sounds
// change nothing in the game and the same run gives the same sound.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/sound_table.h"
#include "platform/scene/scene.h"

namespace kel {

class SoundCues : public SceneSystem {
 public:
  /// How often an event was raised, how often its sound started, at what pitch last, and how much.
  struct Counts {
    int64_t raised = 0;
    int64_t played = 0;
    float pitch = 1.0f;
    double amount = 0.0;  // everything raised, summed (loops: their amounts)
  };

  explicit SoundCues(Scene& scene);

  /// Declares an event the game raises, with a line saying when. Declaring a name twice is a
  /// programming error (an assert); declare once, at start-up.
  static void Declare(const std::string& name, const std::string& when);
  /// Every declared event, (name, when), in the order declared.
  static const std::vector<std::pair<std::string, std::string>>& Declared();
  /// The declared names alone.
  static std::vector<std::string> DeclaredNames();

  /// Takes the table: loads its sounds from `folder` into the scene's Audio and starts the music.
  /// Entries for undeclared events are kept (--check is where they are refused) but never raised.
  void Use(const SoundTable& table, const std::string& folder);
  /// The table's entry for `event`, or -1; resolve once, raise by number.
  int Find(std::string_view event) const;
  /// One occurrence of the event (a loop event: `amount` more of it this frame).
  void Raise(int cue, float amount = 1.0f);
  void Raise(std::string_view event, float amount = 1.0f) { Raise(Find(event), amount); }
  /// Counts of the event since the table was taken.
  Counts CountsOf(std::string_view event) const;
  /// Logs every raise with its frame and whether it sounded (--sound-trace).
  void SetTrace(bool on) { _trace = on; }

  /// Loops follow the frame's amounts; the music starts once the output is there.
  void AfterLateTicks(float dt) override;

 private:
  struct Live {
    SoundCue cue;
    double last_start = -1e9;
    float streak = 1.0f;
    std::vector<VoiceId> voices;  // one-shots started, oldest first (max_voices)
    VoiceId loop;
    float amount = 0.0f;  // raised this frame (loops)
    float level = 0.0f;   // loops, smoothed
    bool sounding = false;  // loops: above the silent level (counted as one start)
    Counts counts;
  };
  float NextRandom();
  void Start(Live& live);

  Scene& _scene;
  std::vector<Live> _live;
  std::string _music;
  float _music_gain = 1.0f;
  VoiceId _music_voice;
  uint32_t _random = 0x9E3779B9u;
  bool _trace = false;
};

}  // namespace kel
