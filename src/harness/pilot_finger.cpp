/*
 * Turns a pilot's wishes into touch input and records them on the tape frame by frame. Drag
 * handles steering; QueuePresses sets up a sequence that FeedPresses advances by one step per call
 * until Busy turns false. Both share _down and _at, which is how FeedPresses can lift a drag left
 * over from steering.
 */
#include "harness/pilot_finger.h"

#include <cmath>

#include "platform/input/input_state.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_rect.h"

namespace devtools {

std::optional<kel::Vec2> PilotFinger::Steer(const kel::Vec3& from, const kel::Vec3& goal) {
  kel::Vec2 d(goal.x - from.x, goal.z - from.z);
  const float length = glm::length(d);
  // Prevents a division by zero when the worker already stands at the goal.
  if (length < 1e-4f) return std::nullopt;
  d /= length;
  // A goal towards +x gives (270, 330), straight up the screen; one towards +z gives (420, 480),
  // to the right.
  return kel::Vec2(kCentreX + std::round(kReach * d.y), kCentreY + std::round(-kReach * d.x));
}

void PilotFinger::QueuePresses(std::vector<std::string> paths, kel::Vec2 close_tap) {
  _presses = std::move(paths);
  _close_tap = close_tap;
  _queued = true;
  _wait = kSettleFrames;
}

void PilotFinger::FeedPresses(kel::Scene& scene, kel::InputState& in, std::string& problem) {
  if (!_pressing.empty()) {
    // A press takes two calls, down and then up, and goes on the tape once, after the second.
    if (_press_frame == 0) in.TouchDown(0, _press_at);
    else in.TouchUp(0, _press_at);
    if (++_press_frame == 2) {
      _tape.Press(_pressing);
      _pressing.clear();
      _wait = kSettleFrames;
    }
    return;
  }
  if (_down) {
    // The closing tap's second frame, or a drag still under way when the presses were queued.
    const bool tapped = _presses.empty() && _wait == 0;
    // A leftover drag is told from the closing tap by _wait, which is still kSettleFrames when
    // presses have just been queued.
    Drag(in, std::nullopt);
    if (tapped) _queued = false;
    return;
  }
  if (_wait > 0) {
    --_wait;
    _tape.Record(std::nullopt);
    return;
  }
  if (_presses.empty()) {
    // A tap on open ground closes what the presses opened.
    in.TouchDown(0, _close_tap);
    _down = true;
    _at = _close_tap;
    _tape.Record(_close_tap);
    return;
  }
  const std::string path = _presses.front();
  _presses.erase(_presses.begin());
  kel::SceneObject* object = scene.Find(path);
  const kel::UiRect* rect = object ? object->GetComponent<kel::UiRect>() : nullptr;
  if (!rect || !object->IsShown()) {
    problem = "cannot press " + path;
    _queued = false;
    return;
  }
  _pressing = path;
  _press_frame = 0;
  _press_at = rect->ScreenRect().Center();
  // Sends the touch down in this same frame, through the branch at the top.
  FeedPresses(scene, in, problem);
}

void PilotFinger::Drag(kel::InputState& in, const std::optional<kel::Vec2>& at) {
  if (at && !_down) {
    // A drag begins where the finger lands: it goes down at the rest point, then drags.
    _at = kel::Vec2(kCentreX, kCentreY);
    in.TouchDown(0, _at);
    _down = true;
    _tape.Record(_at);
  } else if (at) {
    // A finger held still sends no move, but the frame is still recorded.
    if (*at != _at) in.TouchMove(0, *at);
    _at = *at;
    _tape.Record(_at);
  } else {
    if (_down) in.TouchUp(0, _at);
    _tape.Record(std::nullopt);
    _down = false;
  }
}

}  // namespace devtools
