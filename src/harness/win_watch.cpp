/*
 * Subscribes to the level signal for the system's lifetime, if the scene declares it, and keeps
 * the frame of a win.
 */
#include "harness/win_watch.h"

#include "core/zub_signals_types.h"

namespace devtools {

WinWatch::WinWatch(kel::Scene& scene) : _scene(scene) {
  if (!scene.Signals().IsDeclared<ZUB_SignalLevel>()) return;
  scene.Signals().Subscribe<&WinWatch::OnLevel>(this);
  _subscribed = true;
}

WinWatch::~WinWatch() {
  if (_subscribed) _scene.Signals().Unsubscribe<&WinWatch::OnLevel>(this);
}

void WinWatch::OnLevel(const ZUB_SignalLevel& signal) {
  // Once a frame is stored, later wins leave it unchanged.
  if (signal.STATE == ZUB_LevelState::win && _win_frame == 0) _win_frame = _scene.FrameCount();
}

}  // namespace devtools
