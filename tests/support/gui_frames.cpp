/*
 * Plays user input into a scene without a window, with Click built from two GuiFrame calls that
 * share the scene's one InputState.
 */
#include "support/gui_frames.h"

#include "platform/gui/gui_backend.h"

namespace test {

HeadlessGui::HeadlessGui() { kel::gui::BackendInitHeadless(); }
HeadlessGui::~HeadlessGui() { kel::gui::BackendShutdown(); }

void GuiFrame(kel::Scene& scene, const std::function<void(kel::InputState&)>& input) {
  kel::InputState& in = scene.System<kel::InputState>();
  in.BeginFrame();
  // Calling an empty std::function throws, so the default argument means a frame without new
  // input.
  if (input) input(in);
  scene.Frame(1.0f / 60.0f);
  kel::gui::DrawFrame(scene);
}

void Click(kel::Scene& scene, kel::Vec2 at) {
  GuiFrame(scene, [&](kel::InputState& in) {
    in.MouseMove(at);
    in.MouseButtonEvent(kel::MouseButton::left, true);
  });
  // Sends no move, so the release counts on the position set a frame earlier.
  GuiFrame(scene, [](kel::InputState& in) { in.MouseButtonEvent(kel::MouseButton::left, false); });
}

}  // namespace test
