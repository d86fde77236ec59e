// The interface's layout against the 1080 x 1920 reference, and the joystick and buttons driven
// by the frame's touches.

#include <gtest/gtest.h>

#include "platform/content/scene_loader.h"
#include "platform/input/input_state.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"
#include "platform/ui/ui_rect.h"

namespace {

TEST(Interface, RectanglesFollowAnchorsPivotSizeAndTheScreenScale) {
  kel::Scene scene;
  kel::LoadError error;
  // A panel at the top middle, a bar stretched inside it with a margin, a corner badge.
  const std::string text = R"({"objects": [
      {"name": "Panel", "components": [{"type": "UiRect", "anchor_min": [0.5, 1], "anchor_max": [0.5, 1],
                                        "pivot": [0.5, 1], "size": [800, 200], "position": [0, -100]}],
       "children": [{"name": "Bar", "components": [{"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1],
                                                    "size": [-40, -40]}]}]},
      {"name": "Badge", "components": [{"type": "UiRect", "anchor_min": [1, 0], "anchor_max": [1, 0],
                                        "pivot": [1, 0], "size": [100, 100], "position": [-20, 20]}]}]})";
  ASSERT_TRUE(kel::SceneLoader::LoadText(scene, text, "ui.json", ".", error)) << error.ToString();
  struct Case {
    kel::Vec2 screen;
    const char* object;
    kel::Rect expected;
  };
  const Case cases[] = {
      {{1080, 1920}, "Panel", {140, 1620, 800, 200}},
      {{1080, 1920}, "Panel/Bar", {160, 1640, 760, 160}},
      {{1080, 1920}, "Badge", {960, 20, 100, 100}},
      {{540, 960}, "Panel", {70, 810, 400, 100}},
      {{540, 960}, "Panel/Bar", {80, 820, 380, 80}},
      // A wide screen scales by its height and keeps the anchors at its edges.
      {{1920, 960}, "Badge", {1860, 10, 50, 50}},
  };
  for (const Case& c : cases) {
    scene.System<kel::InputState>().SetScreenSize(c.screen);
    const kel::Rect r = scene.Find(c.object)->GetComponent<kel::UiRect>()->ScreenRect();
    EXPECT_NEAR(r.x, c.expected.x, 1e-3f) << c.object << " at " << c.screen.x;
    EXPECT_NEAR(r.y, c.expected.y, 1e-3f) << c.object << " at " << c.screen.x;
    EXPECT_NEAR(r.width, c.expected.width, 1e-3f) << c.object << " at " << c.screen.x;
    EXPECT_NEAR(r.height, c.expected.height, 1e-3f) << c.object << " at " << c.screen.x;
  }
}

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
