#pragma once
// Input replays for headless runs and tests: `keldron --replay FILE` feeds a file's input into
// the scene's input state frame by frame. See docs/replay-format.md.

#include <string>
#include <vector>

#include "platform/input/replay_recorder.h"
#include "platform/input/replay_script.h"
#include "platform/scene/scene.h"

namespace kel {

/// Feeds a replay into the scene's InputState in the frame's input pass (a scene system). It
/// starts each frame itself (InputState::BeginFrame), so nothing else should feed the same scene.
/// After the last segment it keeps feeding frames in which nothing changes.
class Replay : public SceneSystem {
 public:
  /// The finger id of presses by object path.
  static constexpr int32_t kPressFinger = 0;

  explicit Replay(Scene& scene) : _scene(scene) {}

  /// Plays `script` from its first frame on; its screen size applies at once.
  void Start(ReplayScript script);
  /// The frame time the next frame should run with: the segment's, else the file's, else `fallback`.
  float NextFrameDt(float fallback) const;
  /// True once every frame of the replay has been fed.
  bool Finished() const { return _segment >= _script.segments.size(); }
  /// True after a fault found while playing (a press on an element that is not there); the
  /// replay stops feeding and Error() says where.
  bool Failed() const { return !_error.empty(); }
  const std::string& Error() const { return _error; }

  void FeedInput(float dt) override;

 private:
  void Feed(const ReplaySegment& s, InputState& input);
  void FeedExact(const ReplayExactFrame& e, InputState& input);
  bool Press(const ReplaySegment& s, InputState& input);
  void Fail(const ReplaySegment& s, const std::string& key, const std::string& what);

  Scene& _scene;
  ReplayScript _script;
  size_t _segment = 0;
  int _frame = 0;  // within the segment
  std::vector<Vec2> _finger_from;
  Vec2 _mouse_from{0.0f};
  Vec2 _press_at{0.0f};
  std::string _error;
};

}  // namespace kel
