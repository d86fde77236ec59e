// The developer tools in a real window: Escape opens the log console over the game and the right
// mouse button saves the screen, console included, under the shot's name in the working folder.

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"
#include "virtual_display.h"

namespace {

TEST(WindowDevtools, EscapeOpensTheConsoleAndTheRightButtonSavesItInTheShot) {
  KEL_REQUIRE_DISPLAY(true);
  test::TempDir dir;
  // The game runs in the temporary folder, where its shots go; the driver and D-Bus leak past
  // exit in ways the leak checker cannot suppress (the game's own leaks are checked headless).
  const std::string script =
      "cd " + dir.path() + " && ASAN_OPTIONS=detect_leaks=0 " KELDRON_BINARY " --scene " KELDRON_SOURCE_DIR
      "/assets/levels/repair.json --size 540x960 --frames 240 --save s.db > out.txt 2>&1 & pid=$!; "
      "w=$(timeout 60 xdotool search --sync --onlyvisible --name Keldron | head -1); sleep 1; "
      "xdotool windowfocus --sync $w; xdotool key --window $w Escape; sleep 0.5; "
      "xdotool mousemove --window $w 270 480 click 3; wait $pid";
  const int code = std::system(script.c_str());
  std::ifstream log(dir.Path("out.txt"));
  std::stringstream out;
  out << log.rdbuf();
  ASSERT_EQ(code, 0) << out.str();

  const std::string shot = dir.Path("Assets/Screenshots/Sreenshot01_540x960__SceneIDrepair.png");
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr) << out.str();
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  // Mean colour of a region (top-left origin).
  auto mean = [&](int x0, int y0, int x1, int y1, int c) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) sum += px[(y * w + x) * 3 + c];
    return sum / ((x1 - x0) * (y1 - y0));
  };
  // The console's dark box covers the sky; its "Clear" button (60 x 25 at this size) is blue.
  EXPECT_LT(mean(200, 150, 340, 250, 2), 110.0) << "the sky shows without the console's box";
  EXPECT_GT(mean(12, 930, 60, 948, 2) - mean(12, 930, 60, 948, 0), 40.0) << "no button at the bottom left";
  stbi_image_free(px);
  EXPECT_NE(out.str().find("screenshot Assets/Screenshots/Sreenshot01_540x960__SceneIDrepair.png"), std::string::npos)
      << out.str();
}

}  // namespace
