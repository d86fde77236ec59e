// Every shipped level carries the developer tools.

#include <gtest/gtest.h>

#include <filesystem>

#include "devtools/make_screenshot_by_mouse_click.h"
#include "devtools/simple_debug_console.h"
#include "platform/content/scene_loader.h"

namespace {

TEST(DeveloperTools, EveryShippedLevelHasTheConsoleAndTheScreenshotKey) {
  int levels = 0;
  for (const auto& entry : std::filesystem::directory_iterator(KELDRON_SOURCE_DIR "/assets/levels")) {
    if (entry.path().extension() != ".json") continue;
    ++levels;
    // A new scene for each level, so a tool cannot be found left over from the level before.
    kel::Scene scene;
    kel::LoadError error;
    // The searches need a loaded scene, so a load failure ends the test, while a missing tool lets
    // the remaining levels be checked.
    ASSERT_TRUE(kel::SceneLoader::LoadFile(scene, entry.path().string(), error)) << error.ToString();
    EXPECT_NE(scene.FindFirst<SimpleDebugConsole>(), nullptr) << entry.path();
    EXPECT_NE(scene.FindFirst<MakeScreenshotByMouseClick>(), nullptr) << entry.path();
  }
  EXPECT_GT(levels, 0);
}

}  // namespace
