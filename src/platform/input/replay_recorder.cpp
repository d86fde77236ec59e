/*
 * Collects one snapshot of InputState per Record call and turns the list into replay text on
 * demand. ToText merges runs of equal frames into segments, each holding an exact frame, and puts
 * the first screen size and a shared frame time at the top of the file; Save writes that text to
 * disk. The names of buttons, keys and phases come from ReplayScript, whose loader reads with the
 * same tables, so both sides agree.
 */
#include "platform/input/replay_recorder.h"

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/math/float_text.h"

namespace kel {
namespace {

using Json = nlohmann::json;

/// The shortest decimal that reads back as the same float, so files stay readable ("0.1", not
/// "0.10000000149011612") and exact.
Json Number(float f) {
  char buf[32];
  const size_t length = ShortestFloatText(f, buf, sizeof buf);
  if (length > 0) {
    const double d = std::strtod(std::string(buf, length).c_str(), nullptr);
    // Narrowing must give back the very same float; otherwise the plain widening below is used,
    // which is longer but exact.
    if (static_cast<float>(d) == f) return d;
  }
  return static_cast<double>(f);
}

Json Point(Vec2 p) { return Json::array({Number(p.x), Number(p.y)}); }

template <size_t N, class Name>
Json Names(const std::array<bool, N>& flags, Name name) {
  Json list = Json::array();
  for (size_t i = 0; i < N; ++i) {
    if (flags[i]) list.push_back(name(i));
  }
  return list;
}

}  // namespace

void ReplayRecorder::Record(const InputState& input, float dt) {
  Frame f;
  f.dt = dt;
  f.screen = input.ScreenSize();
  // Ended touches are in the count as well, so lifts are recorded too.
  for (int i = 0; i < input.TouchCount(); ++i) f.input.touches.push_back(input.GetTouch(i));
  f.input.mouse = input.MousePosition();
  for (int b = 0; b < InputState::kMouseButtons; ++b) {
    const auto button = static_cast<MouseButton>(b);
    f.input.button_held[b] = input.MouseHeld(button);
    f.input.button_down[b] = input.MouseWentDown(button);
    f.input.button_up[b] = input.MouseWentUp(button);
  }
  for (size_t k = 0; k < f.input.key_held.size(); ++k) {
    f.input.key_held[k] = input.KeyHeld(static_cast<Key>(k));
    f.input.key_down[k] = input.KeyWentDown(static_cast<Key>(k));
  }
  _frames.push_back(std::move(f));
}

std::string ReplayRecorder::ToText() const {
  Json file = Json::object();
  bool one_dt = true;
  // One differing frame time is enough to move dt from the top of the file into each segment.
  for (const Frame& f : _frames) one_dt = one_dt && f.dt == _frames.front().dt;
  if (!_frames.empty()) {
    file["screen"] = Point(_frames.front().screen);
    if (one_dt) file["dt"] = Number(_frames.front().dt);
  }
  auto button_name = [](size_t i) { return ReplayScript::ButtonName(static_cast<MouseButton>(i)); };
  auto key_name = [](size_t i) { return ReplayScript::KeyName(static_cast<Key>(i)); };
  Json segments = Json::array();
  // Tracks the size in force, starting with the one at the top of the file, so a segment names a
  // screen only when it differs from the segment before.
  Vec2 screen = _frames.empty() ? Vec2(0.0f) : _frames.front().screen;
  for (size_t i = 0; i < _frames.size();) {
    const Frame& f = _frames[i];
    // Frames A, A, A, B give one segment with "frames" 3 and one without that entry. Frame time
    // and screen are part of the comparison, so a change in either ends a run.
    size_t n = 1;
    while (i + n < _frames.size() && _frames[i + n] == f) ++n;
    Json seg = Json::object();
    if (n > 1) seg["frames"] = n;
    if (!one_dt) seg["dt"] = Number(f.dt);
    if (f.screen != screen) seg["screen"] = Point(f.screen);
    screen = f.screen;
    Json exact = Json::object();
    if (!f.input.touches.empty()) {
      Json touches = Json::array();
      for (const Touch& t : f.input.touches)
        touches.push_back({{"id", t.id}, {"phase", ReplayScript::PhaseName(t.phase)}, {"at", Point(t.position)}});
      exact["touches"] = std::move(touches);
    }
    // Record fills in the mouse for each frame, so the optional has a value here.
    exact["mouse"] = Point(*f.input.mouse);
    Json buttons = Json::object();
    if (Json held = Names(f.input.button_held, button_name); !held.empty()) buttons["held"] = held;
    if (Json down = Names(f.input.button_down, button_name); !down.empty()) buttons["down"] = down;
    if (Json up = Names(f.input.button_up, button_name); !up.empty()) buttons["up"] = up;
    if (!buttons.empty()) exact["buttons"] = std::move(buttons);
    Json keys = Json::object();
    if (Json held = Names(f.input.key_held, key_name); !held.empty()) keys["held"] = held;
    if (Json down = Names(f.input.key_down, key_name); !down.empty()) keys["down"] = down;
    if (!keys.empty()) exact["keys"] = std::move(keys);
    seg["exact"] = std::move(exact);
    segments.push_back(std::move(seg));
    i += n;
  }
  file["segments"] = std::move(segments);
  // One segment a line: long runs stay readable and diff well.
  std::string text = "{";
  bool first = true;
  for (const auto& [key, value] : file.items()) {
    if (key == "segments") continue;
    text += (first ? "" : ", ") + Json(key).dump() + ": " + value.dump();
    first = false;
  }
  // With no frames recorded nothing precedes the list, so the comma is left out.
  text += std::string(first ? "" : ",") + "\n \"segments\": [";
  for (size_t i = 0; i < file["segments"].size(); ++i) text += (i ? ",\n  " : "\n  ") + file["segments"][i].dump();
  text += "\n]}\n";
  return text;
}

bool ReplayRecorder::Save(const std::string& path, std::string& error) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << ToText();
  if (!out) {
    error = path + ": cannot write the replay file";
    return false;
  }
  return true;
}

}  // namespace kel
