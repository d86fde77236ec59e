#pragma once
// Screen capture to a PNG file. Any code may ask for a shot during a frame; the window writes
// every shot asked for once that frame has been drawn, so a shot shows exactly what the player
// saw. Headless runs draw nothing and write nothing (a request is then dropped with a warning).

#include <string>
#include <utility>
#include <vector>

#include "platform/scene/scene.h"

namespace kel {

/// The scene's queue of screenshot requests (a scene system: `scene.System<ScreenCapture>()`).
class ScreenCapture : public SceneSystem {
 public:
  explicit ScreenCapture(Scene&) {}
  /// Asks for the screen as drawn at the end of this frame to be written to `path` (PNG); a
  /// relative path resolves against the working folder.
  void Request(std::string path) { _requests.push_back(std::move(path)); }
  /// The window takes the requests after drawing.
  std::vector<std::string> TakeRequests() { return std::exchange(_requests, {}); }
  bool HasRequests() const { return !_requests.empty(); }

 private:
  std::vector<std::string> _requests;
};

}  // namespace kel
