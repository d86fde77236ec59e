/*
 * Gathers finger samples and presses into a list of segments and writes that list out as JSON
 * text. Record compares each sample with the finger state left by the call before, so calls must
 * come in the order of the frames.
 */
#include "harness/pilot_tape.h"

#include <cstdio>

namespace devtools {
namespace {

std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", v);
  return buf;
}

}  // namespace

void PilotTape::Record(const std::optional<kel::Vec2>& finger) {
  const bool changed = finger.has_value() != _pressed_last || (finger && *finger != _recorded_at);
  if (changed) {
    Segment s;
    s.touch = true;
    s.lift = !finger;
    if (finger) s.at = *finger;
    _segments.push_back(s);
  } else if (!_segments.empty() && !_segments.back().touch && _segments.back().press.empty()) {
    ++_segments.back().frames;
  } else {
    // A touch segment is not extended: one touch followed by three unchanged frames gives the
    // touch and then a plain segment of 3 frames.
    _segments.push_back(Segment{});
  }
  _pressed_last = finger.has_value();
  if (finger) _recorded_at = *finger;
}

void PilotTape::Press(const std::string& path) {
  Segment s;
  s.frames = 2;
  s.press = path;
  _segments.push_back(s);
  // A finger still down at the next Record then counts as a change, even at the same spot, and is
  // written as a new touch.
  _pressed_last = false;
}

std::string PilotTape::Json() const {
  std::string out = "{\"screen\": [540, 960], \"segments\": [\n";
  for (size_t i = 0; i < _segments.size(); ++i) {
    const Segment& s = _segments[i];
    out += "  {";
    if (!s.press.empty()) {
      out += "\"press\": \"" + s.press + "\"";
    } else {
      if (s.frames != 1 || !s.touch) out += "\"frames\": " + std::to_string(s.frames) + (s.touch ? ", " : "");
      if (s.touch) out += s.lift ? "\"touch\": null" : "\"touch\": [" + Number(s.at.x) + ", " + Number(s.at.y) + "]";
    }
    out += i + 1 < _segments.size() ? "},\n" : "}\n";
  }
  out += "]}\n";
  return out;
}

}  // namespace devtools
