#pragma once
// The finger of a scripted demo pilot: drags that steer the worker (down at the screen's rest
// point, then towards where it should go), presses of interface elements by their object path,
// each after a pause with the finger lifted, and a closing tap; every frame of it goes on the tape
// that becomes the pilot's replay.

#include <optional>
#include <string>
#include <vector>

#include "harness/pilot_tape.h"
#include "platform/math/math.h"

namespace kel {
class InputState;
class Scene;
}  // namespace kel

namespace devtools {

class PilotFinger {
 public:
  /// Where the finger rests: the screen's middle (540 x 960 screen).
  static constexpr float kCentreX = 270.0f;
  static constexpr float kCentreY = 480.0f;
  /// How far from the rest point the finger drags, in pixels.
  static constexpr float kReach = 150.0f;
  /// Frames with the finger lifted before each press and before the closing tap.
  static constexpr int kSettleFrames = 10;

  /// The drag that sends a worker standing at `from` towards `goal` (ground plane), or none when
  /// it is there. The driver sends a drag (mx, my) to the world direction (-my, 0, mx).
  static std::optional<kel::Vec2> Steer(const kel::Vec3& from, const kel::Vec3& goal);

  /// Presses the elements at these paths one after the other, then taps `close_tap` once.
  void QueuePresses(std::vector<std::string> paths, kel::Vec2 close_tap);
  /// True while queued presses or the closing tap are still to be made.
  bool Busy() const { return _queued; }
  /// Makes this frame's part of the queued presses (lifting a dragging finger first). An element
  /// that is missing or hidden sets `problem`.
  void FeedPresses(kel::Scene& scene, kel::InputState& in, std::string& problem);
  /// This frame's drag: the finger at `at`, or lifted.
  void Drag(kel::InputState& in, const std::optional<kel::Vec2>& at);
  /// Where the finger is held now, or none when it is lifted.
  std::optional<kel::Vec2> Held() const { return _down ? std::optional<kel::Vec2>(_at) : std::nullopt; }
  /// The recorded replay, as JSON text.
  std::string Json() const { return _tape.Json(); }

 private:
  PilotTape _tape;
  bool _down = false;
  kel::Vec2 _at{0.0f};
  bool _queued = false;
  std::vector<std::string> _presses;  // still to make, in order
  kel::Vec2 _close_tap{0.0f};
  std::string _pressing;              // the element pressed now
  int _press_frame = 0;
  kel::Vec2 _press_at{0.0f};
  int _wait = 0;
};

}  // namespace devtools
