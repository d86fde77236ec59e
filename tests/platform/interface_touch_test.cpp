// The joystick and the buttons' pressed look, driven by the frame's touches.

#include <gtest/gtest.h>

#include "platform/content/scene_loader.h"
#include "platform/input/input_state.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"
#include "platform/ui/ui_rect.h"

namespace {

struct Controls : ::testing::Test {
  kel::Scene scene;
  kel::Joystick* stick = nullptr;
  kel::Button* button = nullptr;
  void SetUp() override {
    kel::LoadError error;
    // At 1080 x 1920 the stick's rectangle is 400 x 400 around (540, 400); the button stands at
    // the top right.
    const std::string text = R"({"objects": [
        {"name": "Stick", "components": [{"type": "UiRect", "anchor_min": [0.5, 0], "anchor_max": [0.5, 0],
                                          "size": [400, 400], "position": [0, 400]}, {"type": "Joystick"}]},
        {"name": "Button", "components": [{"type": "UiRect", "anchor_min": [1, 1], "anchor_max": [1, 1],
                                           "pivot": [1, 1], "size": [200, 100]}, {"type": "Button"}]}]})";
    ASSERT_TRUE(kel::SceneLoader::LoadText(scene, text, "ui.json", ".", error)) << error.ToString();
    scene.System<kel::InputState>().SetScreenSize({1080, 1920});
    stick = scene.Find("Stick")->GetComponent<kel::Joystick>();
    button = scene.Find("Button")->GetComponent<kel::Button>();
  }
  // One frame in which `feed` reports what the fingers did.
  template <class Fn>
  void Frame(Fn&& feed) {
    kel::InputState& input = scene.System<kel::InputState>();
    input.BeginFrame();
    feed(input);
    scene.Frame(1.0f / 60.0f);
  }
};

TEST_F(Controls, AFingerTakesTheStickMovesItWithinTheRingAndLetsGo) {
  Frame([](kel::InputState& in) { in.TouchDown(1, {540, 400}); });
  EXPECT_EQ(stick->Finger(), 1);
  EXPECT_EQ(stick->Direction(), kel::Vec2(0.0f));
  Frame([](kel::InputState& in) { in.TouchMove(1, {640, 500}); });
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-5f);
  EXPECT_NEAR(stick->Vertical(), 0.5f, 1e-5f);
  // Beyond the ring the direction is kept and the length held at 1.
  Frame([](kel::InputState& in) { in.TouchMove(1, {540, 1000}); });
  EXPECT_NEAR(stick->Horizontal(), 0.0f, 1e-5f);
  EXPECT_NEAR(stick->Vertical(), 1.0f, 1e-5f);
  Frame([](kel::InputState& in) { in.TouchUp(1, {540, 1000}); });
  EXPECT_EQ(stick->Finger(), -1);
  EXPECT_EQ(stick->Direction(), kel::Vec2(0.0f));
}

TEST_F(Controls, AFingerOutsideTheStickLeavesItAndASecondFingerCannotTakeIt) {
  Frame([](kel::InputState& in) { in.TouchDown(1, {100, 1500}); });
  EXPECT_EQ(stick->Finger(), -1);
  Frame([](kel::InputState& in) { in.TouchDown(2, {540, 400}); });
  Frame([](kel::InputState& in) { in.TouchDown(3, {600, 400}); in.TouchMove(2, {440, 400}); });
  EXPECT_EQ(stick->Finger(), 2);
  EXPECT_NEAR(stick->Horizontal(), -0.5f, 1e-5f);
  // Losing every finger at once (focus lost) lets go as well.
  Frame([](kel::InputState& in) { in.ReleaseAll(); });
  Frame([](kel::InputState&) {});
  EXPECT_EQ(stick->Finger(), -1);
  EXPECT_EQ(stick->Direction(), kel::Vec2(0.0f));
}

TEST_F(Controls, AButtonLooksPressedOnlyWhileItsFingerIsOverIt) {
  Frame([](kel::InputState& in) { in.TouchDown(1, {1000, 1880}); });
  EXPECT_TRUE(button->Pressed());
  Frame([](kel::InputState& in) { in.TouchMove(1, {500, 1000}); });
  EXPECT_FALSE(button->Pressed());
  Frame([](kel::InputState& in) { in.TouchMove(1, {1000, 1880}); });
  EXPECT_TRUE(button->Pressed());
  Frame([](kel::InputState& in) { in.TouchUp(1, {1000, 1880}); });
  EXPECT_FALSE(button->Pressed());
  // A finger that went down elsewhere does not press it by sliding over it.
  Frame([](kel::InputState& in) { in.TouchDown(2, {500, 1000}); });
  Frame([](kel::InputState& in) { in.TouchMove(2, {1000, 1880}); });
  EXPECT_FALSE(button->Pressed());
}

}  // namespace
