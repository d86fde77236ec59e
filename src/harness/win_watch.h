#pragma once
// Notes the frame in which the level signal `win` is fired, for developer aids that act on it.

#include <cstdint>

#include "platform/scene/scene.h"

struct ZUB_SignalLevel;

namespace devtools {

class WinWatch : public kel::SceneSystem {
 public:
  /// Listens from now on; a scene without the game's signals never wins.
  explicit WinWatch(kel::Scene& scene);
  ~WinWatch() override;
  bool Won() const { return _win_frame > 0; }
  /// The frame (Scene::FrameCount) that fired the win; 0 before.
  int64_t WinFrame() const { return _win_frame; }

  void OnLevel(const ZUB_SignalLevel& signal);

 private:
  kel::Scene& _scene;
  bool _subscribed = false;
  int64_t _win_frame = 0;
};

}  // namespace devtools
