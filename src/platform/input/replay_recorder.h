#pragma once
// Records a run's input, frame by frame, as a replay file (the window's --record FILE).

#include <string>
#include <vector>

#include "platform/input/input_state.h"
#include "platform/input/replay_script.h"

namespace kel {

/// Keeps every frame's input and frame time; the text it writes replays to the same input state
/// frame for frame (touches with their ids, phases and positions; the mouse; buttons and keys with
/// their went-down and went-up flags; the screen size; dt). Runs of identical frames are merged.
class ReplayRecorder {
 public:
  /// Appends one frame: call after the frame's feeders ran and before the next frame begins (after
  /// Scene::Frame is a good place), with the frame time the frame ran with.
  void Record(const InputState& input, float dt);
  size_t FrameCount() const { return _frames.size(); }
  /// The replay file's text.
  std::string ToText() const;
  /// Writes the replay file; false with `error` set when it cannot be written.
  bool Save(const std::string& path, std::string& error) const;

 private:
  struct Frame {
    ReplayExactFrame input;
    Vec2 screen{0.0f};
    float dt = 0.0f;
    bool operator==(const Frame&) const = default;
  };
  std::vector<Frame> _frames;
};

}  // namespace kel
