#pragma once
// What a scripted demo pilot did with its finger, frame by frame, written as a replay file
// (docs/replay-format.md): a frame that changes the finger is a segment of its own, frames that
// change nothing add up, and a press of an interface element is a two-frame segment.

#include <optional>
#include <string>
#include <vector>

#include "platform/math/math.h"

namespace devtools {

class PilotTape {
 public:
  /// One frame: finger 0 down at `finger` (screen pixels), or lifted.
  void Record(const std::optional<kel::Vec2>& finger);
  /// Two frames pressing the element at `path`; the finger is up afterwards.
  void Press(const std::string& path);
  /// The replay, for a 540 x 960 screen.
  std::string Json() const;

 private:
  struct Segment {
    int frames = 1;
    bool touch = false;  // the segment sets finger 0
    bool lift = false;   // ... by lifting it
    kel::Vec2 at{0.0f};
    std::string press;   // or presses this element (two frames)
  };
  std::vector<Segment> _segments;
  bool _pressed_last = false;  // the finger was down in the last recorded frame
  kel::Vec2 _recorded_at{0.0f};
};

}  // namespace devtools
