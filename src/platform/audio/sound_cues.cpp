/*
 * Plays sounds for raised events along two paths that share the _live list. A one-shot starts
 * inside Raise when its interval allows; a loop only gathers amounts there, and AfterLateTicks
 * turns them into gain and pitch. Use fills _live in table order and has to come first, since the
 * numbers Find gives and Raise takes are positions in that list.
 */
#include "platform/audio/sound_cues.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/audio/haptics.h"
#include "platform/log/assert.h"
#include "platform/log/log.h"

namespace kel {
namespace {

// Built at the first call, so declaring works during the start-up of other files, in whatever
// order they run.
std::vector<std::pair<std::string, std::string>>& DeclaredList() {
  static std::vector<std::pair<std::string, std::string>> list;
  return list;
}

// Level below which a loop is let go, and its smoothing (seconds).
constexpr float kLoopSilent = 0.01f;
constexpr float kLoopAttack = 0.06f;
constexpr float kLoopRelease = 0.25f;

}  // namespace

SoundCues::SoundCues(Scene& scene) : _scene(scene) {}

void SoundCues::Declare(const std::string& name, const std::string& when) {
  auto& list = DeclaredList();
  const bool known = std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.first == name; });
  KEL_ASSERT(!known, "a sound event declared twice: declare each event once, at start-up");
  if (!known) list.emplace_back(name, when);
}

const std::vector<std::pair<std::string, std::string>>& SoundCues::Declared() { return DeclaredList(); }

std::vector<std::string> SoundCues::DeclaredNames() {
  std::vector<std::string> names;
  for (const auto& [name, when] : DeclaredList()) names.push_back(name);
  return names;
}

// Cue numbers found before this call no longer hold, as the list is rebuilt, and counts and
// streaks start afresh. The music is only noted here; AfterLateTicks starts it.
void SoundCues::Use(const SoundTable& table, const std::string& folder) {
  _live.clear();
  for (const SoundCue& c : table.cues) {
    Live live;
    live.cue = c;
    _live.push_back(std::move(live));
  }
  _music = table.music;
  _music_gain = table.music_gain;
  _scene.System<Audio>().LoadSounds(table.SoundNames(), folder);
}

int SoundCues::Find(std::string_view event) const {
  for (size_t i = 0; i < _live.size(); ++i) {
    if (_live[i].cue.event == event) return static_cast<int>(i);
  }
  return -1;
}

SoundCues::Counts SoundCues::CountsOf(std::string_view event) const {
  const int i = Find(event);
  return i < 0 ? Counts{} : _live[static_cast<size_t>(i)].counts;
}

float SoundCues::NextRandom() {
  // xorshift32: the cues' own sequence, so the scene's random draws stay the game's alone.
  _random ^= _random << 13;
  // The state must not be 0, which would repeat for good; the seed is not 0 and these steps cannot
  // turn another value into 0.
  _random ^= _random >> 17;
  _random ^= _random << 5;
  // A float holds 24 bits exactly, so the result stays below 1 instead of rounding up to it.
  return static_cast<float>(_random >> 8) / static_cast<float>(1u << 24);
}

void SoundCues::Raise(int cue, float amount) {
  if (cue < 0 || static_cast<size_t>(cue) >= _live.size()) return;
  Live& live = _live[static_cast<size_t>(cue)];
  ++live.counts.raised;
  live.counts.amount += amount;
  if (live.cue.loop) {
    live.amount += amount;
    return;
  }
  const double now = _scene.Time();
  // A raise held back leaves last_start alone: with an interval of 0.03, raises at 0, 0.02 and
  // 0.04 s sound at 0 and 0.04.
  const bool sounds = now - live.last_start >= live.cue.min_interval;
  if (_trace) {
    log::Info("sound " + live.cue.event + " at frame " + std::to_string(_scene.FrameCount()) +
              (sounds ? "" : " (held back)"));
  }
  if (!sounds) return;
  // Reads the previous start's time, so it must come before last_start changes. With step 0.06,
  // max 1.6 and within 0.7, quick starts give 1, 1.06, 1.12 and so on up to 1.6; a longer pause
  // goes back to 1.
  live.streak = live.cue.streak_step > 0.0f && now - live.last_start <= live.cue.streak_within
                    ? std::min(live.streak + live.cue.streak_step, live.cue.streak_max)
                    : 1.0f;
  live.last_start = now;
  ++live.counts.played;
  Start(live);
  if (live.cue.vibrate_ms > 0) {
    if (Haptics* haptics = _scene.FindSystem<Haptics>()) haptics->Pulse(live.cue.vibrate_ms);
  }
}

void SoundCues::Start(Live& live) {
  // Drawn whether or not anything sounds, so every run draws alike.
  const float r = NextRandom();
  const float pitch = (live.cue.pitch_min + (live.cue.pitch_max - live.cue.pitch_min) * r) * live.streak;
  live.counts.pitch = pitch;
  Audio* audio = _scene.FindSystem<Audio>();
  if (!audio) return;
  std::vector<VoiceId>& voices = live.voices;
  // Ended voices go first, or they would count against max_voices and make a sounding one stop too
  // early.
  std::erase_if(voices, [&](VoiceId v) { return !audio->Playing(v); });
  if (live.cue.max_voices > 0 && static_cast<int>(voices.size()) >= live.cue.max_voices) {
    audio->Stop(voices.front());
    voices.erase(voices.begin());
  }
  if (const VoiceId v = audio->Play(live.cue.sound, live.cue.gain, pitch, live.cue.bus)) voices.push_back(v);
}

void SoundCues::AfterLateTicks(float dt) {
  Audio* audio = _scene.FindSystem<Audio>();
  if (!audio) return;
  if (!_music.empty() && !audio->Playing(_music_voice) && audio->HasOutput())
    _music_voice = audio->Loop(_music, _music_gain, 1.0f, AudioBus::music);
  for (Live& live : _live) {
    if (!live.cue.loop) continue;
    // With full at 900, 7.5 raised in a frame of 1/60 s is 450 a second, so the target is 0.5. A
    // dt of 0 must not divide, and leaves the level where it is.
    const float target = dt > 0.0f ? std::clamp(live.amount / dt / live.cue.full, 0.0f, 1.0f) : 0.0f;
    live.amount = 0.0f;
    const float tau = target > live.level ? kLoopAttack : kLoopRelease;
    // The exponential makes the smoothing independent of the frame rate: two half steps towards
    // one target end where a whole step does.
    live.level += (target - live.level) * (1.0f - std::exp(-dt / tau));
    const float gain = live.cue.gain * live.level;
    const float pitch = live.cue.pitch_min + (live.cue.pitch_max - live.cue.pitch_min) * live.level;
    if (live.level > kLoopSilent) {
      if (!live.sounding) ++live.counts.played;
      live.sounding = true;
      // A loop whose voice was lost or could not start is tried again here, without counting as
      // another start.
      if (!audio->Playing(live.loop)) {
        live.loop = audio->Loop(live.cue.sound, gain, pitch, live.cue.bus);
      } else {
        audio->SetGain(live.loop, gain);
        audio->SetPitch(live.loop, pitch);
      }
    } else if (live.sounding) {
      live.sounding = false;
      audio->Stop(live.loop);
      live.loop = {};
    }
  }
}

}  // namespace kel
