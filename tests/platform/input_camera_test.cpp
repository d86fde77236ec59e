// The per-frame input state (touch phases across frames) and the camera's screen mapping.

#include <gtest/gtest.h>

#include "platform/input/input_state.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"

namespace {

using kel::TouchPhase;

TEST(InputState, TouchPhasesFollowTheFingerFrameByFrame) {
  kel::Scene scene;
  kel::InputState& in = scene.System<kel::InputState>();
  // One frame of the finger's life. The steps share one input state, so each expected phase builds
  // on the steps before it and their order matters.
  struct Step {
    const char* what;
    int down, move, up;  // which events arrive before the frame (finger 7), 0 or 1
    int count;
    TouchPhase phase;
  };
  const Step steps[] = {
      {"down", 1, 0, 0, 1, TouchPhase::began},
      {"held still", 0, 0, 0, 1, TouchPhase::stationary},
      {"moved", 0, 1, 0, 1, TouchPhase::moved},
      {"held still again", 0, 0, 0, 1, TouchPhase::stationary},
      {"lifted", 0, 0, 1, 1, TouchPhase::ended},
  };
  float x = 10.0f;
  for (const Step& s : steps) {
    // Opens the frame before its events arrive. The phase read below then reflects only what came
    // in after this call, and none at all means stationary.
    in.BeginFrame();
    if (s.down) in.TouchDown(7, {x, 20.0f});
    // The assignment inside the braces moves x from 10 to 15 and keeps it, so the later lift
    // happens at the finger's last position.
    if (s.move) in.TouchMove(7, {x += 5.0f, 20.0f});
    if (s.up) in.TouchUp(7, {x, 20.0f});
    ASSERT_EQ(in.TouchCount(), s.count) << s.what;
    EXPECT_EQ(in.GetTouch(0).phase, s.phase) << s.what;
  }
  // An ended touch is still counted in the frame of its lift and is dropped by the next
  // BeginFrame.
  in.BeginFrame();
  EXPECT_EQ(in.TouchCount(), 0);
}

// Down and up arrive within one frame. The state spreads them over two, began and then ended, so
// code that looks once per frame sees both phases.
TEST(InputState, ATapBetweenTwoFramesIsNotLost) {
  kel::Scene scene;
  kel::InputState& in = scene.System<kel::InputState>();
  in.BeginFrame();
  in.TouchDown(1, {5.0f, 5.0f});
  in.TouchUp(1, {5.0f, 5.0f});
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::began);
  in.BeginFrame();
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::ended);
  in.BeginFrame();
  EXPECT_EQ(in.TouchCount(), 0);
}

TEST(InputState, ButtonsAndKeysWentDownOnlyInTheirFrame) {
  kel::Scene scene;
  kel::InputState& in = scene.System<kel::InputState>();
  in.BeginFrame();
  in.MouseButtonEvent(kel::MouseButton::right, true);
  in.KeyEvent(kel::Key::escape, true);
  EXPECT_TRUE(in.MouseWentDown(kel::MouseButton::right));
  EXPECT_TRUE(in.KeyWentDown(kel::Key::escape));
  in.BeginFrame();
  EXPECT_FALSE(in.MouseWentDown(kel::MouseButton::right));
  // Went-down is an edge that BeginFrame clears, while held is a state that lasts until the
  // release.
  EXPECT_TRUE(in.MouseHeld(kel::MouseButton::right));
  EXPECT_FALSE(in.KeyWentDown(kel::Key::escape));
  // No BeginFrame in between: the release shows at once as went-up in the current frame, as if the
  // button had been let go.
  in.ReleaseAll();
  EXPECT_TRUE(in.MouseWentUp(kel::MouseButton::right));
  EXPECT_FALSE(in.KeyHeld(kel::Key::escape));
}

TEST(Camera, MapsThePointAheadToTheScreenCentreAndRightToTheRight) {
  kel::Scene scene;
  scene.System<kel::InputState>().SetScreenSize({540.0f, 960.0f});
  kel::SceneObject* o = scene.CreateObject("Cam");
  o->SetTag("MainCamera");
  auto* cam = o->AddComponent<kel::Camera>();
  o->transform().SetPosition({0, 5, 0});
  o->transform().SetEuler({0, 90, 0});  // looking along +x: right on screen is world -z
  ASSERT_EQ(kel::Camera::Main(scene), cam);
  // The point lies 10 units straight ahead, so it lands in the middle of 540 x 960, at (270, 480),
  // and z gives the distance in front of the camera.
  const kel::Vec3 centre = cam->WorldToScreenPoint({10, 5, 0});
  EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
  EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
  EXPECT_GT(cam->WorldToScreenPoint({10, 5, -1}).x, 270.0f);
  EXPECT_GT(cam->WorldToScreenPoint({10, 6, 0}).y, 480.0f);
  kel::Vec3 origin, dir;
  // The way back: the screen centre must give a ray along +x, the direction the camera looks.
  cam->ScreenPointToRay({270.0f, 480.0f}, origin, dir);
  EXPECT_NEAR(dir.x, 1.0f, 1e-5f);
  // A negative z is how a caller can tell that a point lies behind the camera.
  EXPECT_LT(cam->WorldToScreenPoint({-10, 5, 0}).z, 0.0f);
}

}  // namespace

namespace {

TEST(Camera, AViewportGivesTheCameraItsOwnPixelSize) {
  kel::Scene scene;
  scene.System<kel::InputState>().SetScreenSize({1080.0f, 1920.0f});
  auto* cam = scene.CreateObject("Cam")->AddComponent<kel::Camera>();
  EXPECT_EQ(cam->PixelSize(), kel::Vec2(1080.0f, 1920.0f));
  cam->viewport = {0.5f, 0.0f, 0.5f, 0.5f};
  EXPECT_EQ(cam->PixelSize(), kel::Vec2(540.0f, 960.0f));
  // The result is in whole-screen pixels, not relative to the viewport. The viewport starts at 0.5
  // * 1080 = 540 and is 540 wide, so its centre is at 540 + 270 = 810.
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 10}).x, 810.0f, 1e-3f);
}

}  // namespace
