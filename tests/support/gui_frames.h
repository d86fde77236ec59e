#pragma once
// Test support for the immediate-mode interface: a headless interface for the test's lifetime,
// and frames that feed input, run the scene and build the interface, as a window does.

#include <functional>

#include "platform/input/input_state.h"
#include "platform/scene/scene.h"

namespace test {

/// Starts a headless interface for as long as it lives.
class HeadlessGui {
 public:
  HeadlessGui();
  ~HeadlessGui();
  HeadlessGui(const HeadlessGui&) = delete;
  HeadlessGui& operator=(const HeadlessGui&) = delete;
};

/// One frame of 1/60 s: new input (from `input`, after the previous frame's has ended), the
/// scene's frame, then the interface's.
void GuiFrame(kel::Scene& scene, const std::function<void(kel::InputState&)>& input = {});

/// A left click at `at` (input coordinates): pressed in one frame, released in the next.
void Click(kel::Scene& scene, kel::Vec2 at);

}  // namespace test
