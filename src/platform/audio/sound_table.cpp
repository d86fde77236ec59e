/*
 * Turns the JSON text of a sound table into a SoundTable. Small readers each check one value and
 * throw a Fault carrying its JSON pointer; Parse catches it and hands it on as a LoadError, so the
 * first fault ends the reading. Check is a separate, later step on a finished table: it compares
 * event names and opens the sound files, which Parse does not do.
 */
#include "platform/audio/sound_table.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/audio/wav_file.h"
#include "platform/settings/settings.h"

namespace kel {
namespace {

// Thrown inside Parse only, caught there: the pointer and the message of the first fault.
struct Fault {
  // Grows by one key at each level on the way down, as in /events/coin_picked_up/gain; empty
  // stands for the whole file.
  std::string pointer;
  std::string message;
};

// Both bounds are allowed values. The comparison is done on the double, before narrowing, and
// isfinite is needed because a NaN would pass both comparisons.
float Number(const Json& j, const std::string& at, float lo, float hi) {
  if (!j.is_number()) throw Fault{at, "must be a number"};
  const double v = j.get<double>();
  if (!std::isfinite(v) || v < lo || v > hi) {
    std::ostringstream range;
    range << "must be a number from " << lo << " to " << hi;
    throw Fault{at, range.str()};
  }
  return static_cast<float>(v);
}

// The type is tested before the text is taken out, as a wrong type would otherwise throw something
// other than a Fault. Refusing empty text also makes the look at s[0] below valid.
std::string Name(const Json& j, const std::string& at) {
  if (!j.is_string() || j.get<std::string>().empty()) throw Fault{at, "must be a name (text)"};
  const std::string s = j.get<std::string>();
  // A sound is a file in one folder: no paths, nothing hidden.
  if (s.find('/') != std::string::npos || s.find('\\') != std::string::npos || s[0] == '.')
    throw Fault{at, "\"" + s + "\" must be a plain name, without a folder or a leading dot"};
  return s;
}

// Also serves as the test that j is an object at all, so it has to run before the callers look up
// keys in it.
void Only(const Json& j, const std::string& at, std::initializer_list<const char*> keys) {
  if (!j.is_object()) throw Fault{at, "must be an object"};
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }) == keys.end())
      throw Fault{at + "/" + PointerKey(it.key()), "unknown entry"};
  }
}

// Entries left out keep the defaults of SoundCue; only "sound" is required. A new entry needs its
// key in the list below as well as a reader, or tables using it are refused as unknown.
SoundCue ReadCue(const std::string& event, const Json& j, const std::string& at) {
  Only(j, at, {"sound", "gain", "pitch", "min_interval", "max_voices", "streak", "loop", "full", "vibrate", "bus"});
  SoundCue c;
  c.event = event;
  c.pointer = at;
  if (!j.contains("sound")) throw Fault{at, "needs a \"sound\""};
  c.sound = Name(j["sound"], at + "/sound");
  if (j.contains("gain")) c.gain = Number(j["gain"], at + "/gain", 0.0f, 4.0f);
  if (j.contains("pitch")) {
    const Json& p = j["pitch"];
    // A single number makes both ends equal, so neither the random draw of a one-shot nor the
    // level of a loop changes the pitch.
    if (p.is_number()) {
      c.pitch_min = c.pitch_max = Number(p, at + "/pitch", 0.125f, 8.0f);
    } else if (p.is_array() && p.size() == 2) {
      c.pitch_min = Number(p[0], at + "/pitch/0", 0.125f, 8.0f);
      c.pitch_max = Number(p[1], at + "/pitch/1", 0.125f, 8.0f);
    } else {
      throw Fault{at + "/pitch", "must be a number or [lowest, highest]"};
    }
  }
  if (j.contains("min_interval")) c.min_interval = Number(j["min_interval"], at + "/min_interval", 0.0f, 60.0f);
  // The cast cuts the fraction off: 2.9 gives 2, and a value below 1 gives 0, which means no
  // limit.
  if (j.contains("max_voices"))
    c.max_voices = static_cast<int32_t>(Number(j["max_voices"], at + "/max_voices", 0.0f, Mixer::kVoices));
  if (j.contains("streak")) {
    const std::string s = at + "/streak";
    Only(j["streak"], s, {"step", "max", "within"});
    const Json& k = j["streak"];
    // A step alone raises nothing, because streak_max stays at 1 and caps the pitch factor there.
    if (k.contains("step")) c.streak_step = Number(k["step"], s + "/step", 0.0f, 1.0f);
    if (k.contains("max")) c.streak_max = Number(k["max"], s + "/max", 0.125f, 8.0f);
    if (k.contains("within")) c.streak_within = Number(k["within"], s + "/within", 0.0f, 10.0f);
  }
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) throw Fault{at + "/loop", "must be true or false"};
    c.loop = j["loop"].get<bool>();
  }
  // The lower bound stays above 0 because SoundCues divides by this value.
  if (j.contains("full")) c.full = Number(j["full"], at + "/full", 1e-6f, 1e9f);
  if (j.contains("vibrate")) c.vibrate_ms = static_cast<int32_t>(Number(j["vibrate"], at + "/vibrate", 0.0f, 1000.0f));
  if (j.contains("bus")) {
    const Json& b = j["bus"];
    // Comparing a value that is not text with a string is simply false, so a number here ends in
    // the fault below.
    if (b == "effects") c.bus = AudioBus::effects;
    else if (b == "music") c.bus = AudioBus::music;
    else throw Fault{at + "/bus", "must be \"effects\" or \"music\""};
  }
  return c;
}

}  // namespace

bool SoundTable::Parse(const std::string& text, const std::string& path, SoundTable& out, LoadError& error) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::parse_error& e) {
    error = {path, "", std::string("not JSON (") + e.what() + ")"};
    return false;
  }
  // Filled on the side and moved to out only at the end, so after a fault the caller's table is as
  // it was.
  SoundTable table;
  table.file = path;
  try {
    Only(root, "", {"music", "events"});
    if (root.contains("music")) {
      const Json& m = root["music"];
      Only(m, "/music", {"sound", "gain"});
      if (!m.contains("sound")) throw Fault{"/music", "needs a \"sound\""};
      table.music = Name(m["sound"], "/music/sound");
      if (m.contains("gain")) table.music_gain = Number(m["gain"], "/music/gain", 0.0f, 4.0f);
    }
    // Both top entries are optional: an empty object is a valid table without music or cues.
    if (root.contains("events")) {
      const Json& events = root["events"];
      if (!events.is_object()) throw Fault{"/events", "must be an object of event names"};
      for (auto it = events.begin(); it != events.end(); ++it)
        table.cues.push_back(ReadCue(it.key(), it.value(), "/events/" + PointerKey(it.key())));
    }
  } catch (const Fault& f) {
    error = {path, f.pointer, f.message};
    return false;
  }
  out = std::move(table);
  return true;
}

bool SoundTable::LoadFile(const std::string& path, SoundTable& out, LoadError& error) {
  std::ifstream file(path);
  if (!file) {
    error = {path, "", "cannot be opened"};
    return false;
  }
  std::stringstream text;
  // An empty file gives empty text, which Parse then refuses as not JSON.
  text << file.rdbuf();
  return Parse(text.str(), path, out, error);
}

std::vector<std::string> SoundTable::SoundNames() const {
  std::vector<std::string> names;
  // Empty names are skipped because a table without music has one. Music "music_calm" with cues
  // playing coin, scrape and coin gives music_calm, coin, scrape.
  const auto add = [&](const std::string& n) {
    if (!n.empty() && std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
  };
  add(music);
  for (const SoundCue& c : cues) add(c.sound);
  return names;
}

// Gathers the faults instead of stopping at the first, so one run shows them together. An unknown
// event is reported at its entry, a bad sound at the entry's "sound".
std::vector<LoadError> SoundTable::Check(const std::vector<std::string>& known_events,
                                         const std::string& sounds_folder) const {
  std::vector<LoadError> problems;
  for (const SoundCue& c : cues) {
    if (std::find(known_events.begin(), known_events.end(), c.event) == known_events.end())
      problems.push_back({file, c.pointer, "\"" + c.event + "\" is not an event the game raises (docs/sound.md lists them)"});
  }
  // Decodes the whole file and drops the clip, so a file that exists but cannot be read counts as
  // a fault too. A sound used by two cues is read twice and reported at both places.
  const auto check_sound = [&](const std::string& sound, const std::string& pointer) {
    SoundClip clip;
    std::string error;
    if (!LoadWavFile(sounds_folder + "/" + sound + ".wav", clip, error))
      problems.push_back({file, pointer, "sound \"" + sound + "\": " + error});
  };
  if (!music.empty()) check_sound(music, "/music/sound");
  for (const SoundCue& c : cues) check_sound(c.sound, c.pointer + "/sound");
  return problems;
}

}  // namespace kel
