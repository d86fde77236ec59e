// The game in a real window on a virtual display: it opens at the asked size and draws the repair
// level, a drag with the mouse steers the prototype's joystick, and closing the window keeps the
// save. On the virtual display the program starts (virtual_display.h); without a display they
// fail, saying why.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "game_run.h"
#include "platform/storage/key_value_store.h"
#include "support/command.h"
#include "support/temp_dir.h"
#include "x_window.h"
#include "virtual_display.h"

namespace {

using test::Distance;
using test::Game;
using test::Image;
using test::Level;
using test::LoadPng;
using test::Spread;

const std::string kArtifacts = KELDRON_ARTIFACTS_DIR;

TEST(Window, OpensAtTheAskedSizeAndDrawsTheRepairLevel) {
  KEL_REQUIRE_DISPLAY(false);
  std::filesystem::create_directories(kArtifacts);
  struct Case {
    int w, h;
  };
  for (const Case& c : {Case{540, 960}, Case{720, 1280}}) {
    test::TempDir dir;
    const std::string shot = kArtifacts + "/repair_" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png";
    std::filesystem::remove(shot);
    Game game({"--scene", Level("repair.json"), "--size", std::to_string(c.w) + "x" + std::to_string(c.h),
               "--frames", "30", "--save", dir.Path("s.db"), "--screenshot", shot},
              dir.Path("out.txt"));
    ASSERT_EQ(game.Wait(120), 0) << game.Output();
    Image img;
    ASSERT_TRUE(LoadPng(shot, img)) << game.Output();
    EXPECT_EQ(img.w, c.w);
    EXPECT_EQ(img.h, c.h);
    // The sky and the horizon are the background; the road (the middle) is neither, and the
    // progress bar at the top shows its panel and its text.
    const int sky[3] = {140, 189, 237}, horizon[3] = {252, 227, 194};
    const int cx = c.w / 2, cy = c.h * 58 / 100, r = c.w / 10;
    EXPECT_GT(Distance(img, cx - r, cy - r, cx + r, cy + r, sky), 40);
    EXPECT_GT(Distance(img, cx - r, cy - r, cx + r, cy + r, horizon), 40);
    EXPECT_GT(Spread(img, c.w * 30 / 100, c.h * 4 / 100, c.w * 80 / 100, c.h * 11 / 100), 80);
  }
}

TEST(Window, AMouseDragSteersThePrototypeJoystickAndItsRecordingReplaysTheSame) {
  KEL_REQUIRE_DISPLAY(true);
  std::filesystem::create_directories(kArtifacts);
  test::TempDir dir;
  const std::string shot = kArtifacts + "/prototype_after_drag.png";
  const std::string record = dir.Path("drag.replay");
  Game game({"--scene", Level("prototype.json"), "--save", dir.Path("s.db"), "--report", "Player", "--screenshot",
             shot, "--record", record},
            dir.Path("out.txt"));
  const unsigned long w = test::FindXWindow("Keldron", 60);
  ASSERT_NE(w, 0u) << game.Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // the first frames
  // The stick's centre stands 185 pixels above the bottom middle of a 540 x 960 window; push it
  // up and to the right, hold, let go.
  const std::string id = std::to_string(w);
  const std::string drag = "xdotool mousemove --window " + id + " 270 775 mousedown 1 sleep 0.3 mousemove --window " +
                           id + " 300 740 sleep 0.2 mousemove --window " + id +
                           " 330 700 sleep 1.5 mouseup 1 sleep 0.5";
  ASSERT_EQ(std::system(drag.c_str()), 0);
  test::CloseXWindow(w);
  ASSERT_EQ(game.Wait(30), 0) << game.Output();
  const std::string out = game.Output();
  float p[3];
  ASSERT_TRUE(test::ReportedPosition(out, "Player", p)) << out;
  // Up on the stick walks along -x, right along +z.
  EXPECT_LT(p[0], -0.5f) << out;
  EXPECT_GT(p[2], 0.3f) << out;
  // The recorded session, replayed headless, walks the player to the same place.
  Game replay({"--headless", "--scene", Level("prototype.json"), "--save", dir.Path("s2.db"), "--report", "Player",
               "--replay", record},
              dir.Path("replay.txt"));
  ASSERT_EQ(replay.Wait(120), 0) << replay.Output();
  float q[3];
  ASSERT_TRUE(test::ReportedPosition(replay.Output(), "Player", q)) << replay.Output();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(q[i], p[i], 1e-3f) << replay.Output();
}

TEST(Window, WithoutADisplayOneLineSaysSoAndTheLevelRunsHeadless) {
  test::TempDir dir;
  for (const char* display : {"", "DISPLAY=:97 "}) {
    std::string out;
    const std::string suppressions = std::string(" LSAN_OPTIONS=suppressions=") + KELDRON_SOURCE_DIR +
                                     "/tests/window/lsan.supp:print_suppressions=0 ";
    const int rc = test::RunCommand(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER") + suppressions + display +
                                        KELDRON_BINARY + " --frames 3 --save " + dir.Path("s.db") + " --scene " +
                                        Level("repair.json"),
                                    out);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("running the level headless"), std::string::npos) << out;
    EXPECT_NE(out.find("keldron: ran 3 frames"), std::string::npos) << out;
    // That line and the closing summary are all the program itself says (log lines aside).
    std::istringstream lines(out);
    int own = 0;
    for (std::string line; std::getline(lines, line);) own += line.empty() || line[0] != '[';
    EXPECT_EQ(own, 2) << out;
  }
}

TEST(Window, ClosingTheWindowKeepsEverySavedValue) {
  KEL_REQUIRE_DISPLAY(false);
  test::TempDir dir;
  const std::string save = dir.Path("save.db");
  {
    kel::KeyValueStore store;
    ASSERT_TRUE(store.Open(save));
    store.Set("ZUB_KELDRON_7__money", 1234);
    store.Set("ZUB_KELDRON_7__PROGRESS", 1);
    store.Set("ZUB_KELDRON_7__HINT", 3);
    store.Commit();
  }
  Game game({"--scene", Level("repair.json"), "--save", save}, dir.Path("out.txt"));
  const unsigned long w = test::FindXWindow("Keldron", 60);
  ASSERT_NE(w, 0u) << game.Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  test::CloseXWindow(w);
  ASSERT_EQ(game.Wait(30), 0) << game.Output();
  kel::KeyValueStore store;
  ASSERT_TRUE(store.Open(save));
  EXPECT_EQ(store.Get("ZUB_KELDRON_7__money", -1), 1234);
  EXPECT_EQ(store.Get("ZUB_KELDRON_7__PROGRESS", -1), 1);
  EXPECT_EQ(store.Get("ZUB_KELDRON_7__HINT", -1), 3);
}

// A save from a newer build: the game cannot start on it, says so in a message box (the player
// sees no terminal) and, once the box is closed, ends with exit 1 and the save as it was.
TEST(Window, ASaveFromANewerBuildIsShownInAMessageAndLeftAsItIs) {
  KEL_REQUIRE_DISPLAY(false);
  test::TempDir dir;
  const std::string save = dir.Path("save.db");
  {
    kel::KeyValueStore store;
    ASSERT_TRUE(store.Open(save));
    store.Set("ZUB_KELDRON_7__money", 1234);
  }
  // What a newer build stamps: a save format after this build's (the header's user_version).
  std::string bytes;
  {
    std::ifstream in(save, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GE(bytes.size(), 100u);
  bytes[60] = bytes[61] = bytes[62] = 0;
  bytes[63] = 99;
  std::ofstream(save, std::ios::binary | std::ios::trunc) << bytes;

  Game game({"--scene", Level("repair.json"), "--save", save}, dir.Path("out.txt"));
  const unsigned long box = test::FindXWindow("Keldron", 60);
  ASSERT_NE(box, 0u) << game.Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  test::CloseXWindow(box);
  ASSERT_EQ(game.Wait(30), 1) << game.Output();
  EXPECT_NE(game.Output().find("Cannot use save file " + save + ": it was saved by a newer version of the game"),
            std::string::npos)
      << game.Output();
  std::ifstream in(save, std::ios::binary);
  EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == bytes);
}

}  // namespace
