// The screenshot key: file names, which presses take a shot, and the folder the shots go to.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devtools/make_screenshot_by_mouse_click.h"
#include "platform/content/scene_loader.h"
#include "platform/render/screen_capture.h"
#include "support/gui_frames.h"
#include "support/log_capture.h"
#include "support/recorder.h"
#include "support/temp_dir.h"

namespace {

using Shots = std::vector<std::string>;

// Padding sets a minimum of two digits: 1 becomes 01, while 100 keeps its three. The size is
// printed without decimals.
TEST(Screenshot, TheNumberIsPaddedToTwoDigitsAndTheNameCarriesSizeAndScene) {
  const struct {
    int32_t number;
    kel::Vec2 size;
    const char* scene;
    const char* name;
  } cases[] = {
      {1, {1080, 1920}, "Level", "Assets/Screenshots/Sreenshot01_1080x1920__SceneIDLevel.png"},
      {10, {1080, 1920}, "Level", "Assets/Screenshots/Sreenshot10_1080x1920__SceneIDLevel.png"},
      {12, {540, 960}, "worker", "Assets/Screenshots/Sreenshot12_540x960__SceneIDworker.png"},
      {100, {2340, 1080}, "repair", "Assets/Screenshots/Sreenshot100_2340x1080__SceneIDrepair.png"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MakeScreenshotByMouseClick::FileName(c.number, c.size, c.scene), c.name);
  }
}

// Each test runs in a fresh working folder, where the shots' folder is made.
class ScreenshotTest : public ::testing::Test {
 protected:
  // The working folder belongs to the whole process, so the old one is kept for TearDown to
  // restore before other tests run.
  void SetUp() override {
    _old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
  }
  void TearDown() override { std::filesystem::current_path(_old); }

  // A level file named worker.json with a camera drawing into the left half of the screen.
  void LoadLevel(const std::string& screenshot_settings) {
    // The settings are pasted straight after the type's value, so they must be empty or begin with
    // a comma, as in , "mainCamera": "@cam".
    std::ofstream(dir.Path("worker.json")) << R"({"objects": [
        {"name": "Main Camera", "id": "cam", "tag": "MainCamera",
         "components": [{"type": "Camera", "viewport": [0, 0, 0.5, 1]}]},
        {"name": "Developer tools", "components": [{"type": "MakeScreenshotByMouseClick")"
                                           << screenshot_settings << "}]}]}";
    // The camera covers half of the width, so the expected names say 540x1920: 1080 x 0.5 by 1920
    // x 1.
    scene.System<kel::InputState>().SetScreenSize({1080.0f, 1920.0f});
    kel::LoadError error;
    ASSERT_TRUE(kel::SceneLoader::LoadFile(scene, dir.Path("worker.json"), error)) << error.ToString();
  }
  // Plays one frame with the given input and collects the shots asked for in it. Requests are
  // taken out each time, so a later frame does not show them again.
  Shots Frame(const std::function<void(kel::InputState&)>& input = {}) {
    test::GuiFrame(scene, input);
    return scene.System<kel::ScreenCapture>().TakeRequests();
  }
  // Captures by value, because the returned function runs after this call has ended.
  static std::function<void(kel::InputState&)> Button(kel::MouseButton b, bool down) {
    return [=](kel::InputState& in) { in.MouseButtonEvent(b, down); };
  }

  test::TempDir dir;
  kel::Scene scene;

 private:
  std::filesystem::path _old;
};

TEST_F(ScreenshotTest, EachPressOfTheRightButtonTakesOneShotOfTheCamerasSize) {
  LoadLevel(R"(, "mainCamera": "@cam")");
  using kel::MouseButton;
  EXPECT_EQ(Frame(Button(MouseButton::left, true)), Shots{});
  EXPECT_EQ(Frame(Button(MouseButton::left, false)), Shots{});
  EXPECT_EQ(Frame([](kel::InputState& in) { in.TouchDown(1, {10, 10}); }), Shots{});
  EXPECT_EQ(Frame([](kel::InputState& in) { in.TouchUp(1, {10, 10}); }), Shots{});
  EXPECT_EQ(Frame(Button(MouseButton::middle, true)), Shots{});
  // No folder appears before the first shot is taken. The path is relative, so it is looked up in
  // the test's temporary folder.
  EXPECT_FALSE(std::filesystem::exists("Assets"));

  EXPECT_EQ(Frame(Button(MouseButton::right, true)),
            Shots{"Assets/Screenshots/Sreenshot01_540x1920__SceneIDworker.png"});
  EXPECT_TRUE(std::filesystem::is_directory("Assets/Screenshots"));
  EXPECT_EQ(Frame(), Shots{});  // held
  EXPECT_EQ(Frame(Button(MouseButton::right, false)), Shots{});
  // A release takes no shot itself but lets the next press count, and the number moves on from 01
  // to 02.
  EXPECT_EQ(Frame(Button(MouseButton::right, true)),
            Shots{"Assets/Screenshots/Sreenshot02_540x1920__SceneIDworker.png"});
}

// The size is still the camera's 540, not the screen's 1080, so the main camera really was used in
// place of the unset one.
TEST_F(ScreenshotTest, WithoutItsCameraTheMainCameraNamesTheShot) {
  LoadLevel("");
  EXPECT_EQ(Frame(Button(kel::MouseButton::right, true)),
            Shots{"Assets/Screenshots/Sreenshot01_540x1920__SceneIDworker.png"});
}

TEST_F(ScreenshotTest, AFolderThatCannotBeMadeIsReported) {
  // A plain file of that name makes it impossible to create Assets/Screenshots below it.
  std::ofstream("Assets") << "a file where the folder should be";
  LoadLevel(R"(, "mainCamera": "@cam")");
  // Has to exist before the frame runs in order to catch its warning.
  test::LogCapture log;
  // The shot is still requested although the folder could not be made; the failure shows in the
  // log alone.
  EXPECT_EQ(Frame(Button(kel::MouseButton::right, true)).size(), 1u);
  bool warned = false;
  // Other warnings are allowed; one that contains this text is enough.
  for (const std::string& text : log.Texts(kel::LogKind::warning))
    warned = warned || text.find("screenshot: cannot make the folder Assets/Screenshots") != std::string::npos;
  EXPECT_TRUE(warned);
}

}  // namespace
