// The worker level in a real window on a virtual display, driven by xdotool: it draws the road,
// the worker and the shop strip; a drag drives the worker over the road and paints it, and its
// recording replays the same headless; a press on the shop's buy button buys and leaves the worker
// standing; the developer tools show the console and take numbered shots. On the virtual display
// the program starts (virtual_display.h); without a display or xdotool they fail, saying why.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "game_run.h"
#include "platform/storage/key_value_store.h"
#include "support/temp_dir.h"
#include "x_window.h"
#include "virtual_display.h"

namespace {

using test::Game;
using test::Image;

const std::string kArtifacts = KELDRON_ARTIFACTS_DIR;
const std::string kPrefix = "ZUB_KELDRON_7_";
// Every value the worker level saves, with the key's prefix.
const char* const kSaved[] = {"_money", "_HINT", "_PROGRESS", "_SHOP_HEAP", "_ARROW", "_CAN_BUY"};

// A rectangle in pixels from the top left, given for a 540 x 960 window and scaled to others.
struct Box {
  int x0, y0, x1, y1;
  Box At(int w, int h) const { return {x0 * w / 540, y0 * h / 960, x1 * w / 540, y1 * h / 960}; }
};

// Where the fixed camera of worker.json shows things at the start (540 x 960).
constexpr Box kPlainGround{60, 500, 180, 600};  // grass between the road, the path and the houses
constexpr Box kFarGrass{40, 40, 120, 120};       // grass towards the horizon, clear of the trees
constexpr Box kBlockA1{155, 400, 235, 455};
constexpr Box kBlockA2{300, 400, 390, 455};
constexpr Box kWorker{262, 555, 305, 605};
constexpr Box kShopStrip{0, 840, 540, 960};

// The mean colour of a box.
void Mean(const Image& img, const Box& b, int rgb[3]) {
  double sum[3] = {0, 0, 0};
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x)
      for (int c = 0; c < 3; ++c) sum[c] += img.At(x, y)[c];
  for (int c = 0; c < 3; ++c) rgb[c] = static_cast<int>(sum[c] / ((b.x1 - b.x0) * (b.y1 - b.y0)));
}

int Distance(const Image& img, const Box& b, const int rgb[3]) { return test::Distance(img, b.x0, b.y0, b.x1, b.y1, rgb); }

std::string Id(unsigned long window) { return std::to_string(window); }

bool Xdotool(const std::string& args) { return std::system(("xdotool " + args).c_str()) == 0; }

// The saved values of the worker level in the save at `path` (-1 for a missing one).
std::map<std::string, int> SavedValues(const std::string& path) {
  kel::KeyValueStore store;
  std::map<std::string, int> values;
  if (!store.Open(path)) return values;
  for (const char* key : kSaved) values[key] = store.Get(kPrefix + key, -1);
  return values;
}

void Seed(const std::string& path, int money) {
  kel::KeyValueStore store;
  ASSERT_TRUE(store.Open(path));
  store.Set(kPrefix + "_money", money);
  store.Commit();
}

// The "keldron: paint ..." lines of a run (--paint-digest), in order.
std::string PaintDigests(const std::string& out) {
  std::istringstream lines(out);
  std::string digests;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("keldron: paint ", 0) == 0) digests += line + "\n";
  return digests;
}

std::string DigestOf(const std::string& out, const std::string& surface) {
  const std::string key = "keldron: paint " + surface + " ";
  const size_t at = out.find(key);
  return at == std::string::npos ? "" : out.substr(at + key.size(), out.find('\n', at) - at - key.size());
}

TEST(WindowWorker, OpensAtTheAskedSizeAndDrawsTheRoadTheWorkerAndTheShop) {
  KEL_REQUIRE_DISPLAY(false);
  std::filesystem::create_directories(kArtifacts);
  for (const auto& [w, h] : {std::pair{540, 960}, std::pair{720, 1280}}) {
    test::TempDir dir;
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    const std::string shot = kArtifacts + "/worker_" + size + ".png";
    std::filesystem::remove(shot);
    Game game({"--scene", test::Level("worker.json"), "--size", size, "--frames", "30", "--save", dir.Path("s.db"),
               "--screenshot", shot},
              dir.Path("out.txt"));
    ASSERT_EQ(game.Wait(120), 0) << game.Output();
    Image img;
    ASSERT_TRUE(test::LoadPng(shot, img)) << game.Output();
    ASSERT_EQ(img.w, w);
    ASSERT_EQ(img.h, h);
    // The background is the sky and the plain ground; the two road blocks, the worker and the
    // shop strip along the bottom are neither.
    int ground[3];
    Mean(img, kPlainGround.At(w, h), ground);
    EXPECT_TRUE(ground[1] > ground[0] + 20 && ground[1] > ground[2] + 20)
        << "the grass is not drawn: " << ground[0] << " " << ground[1] << " " << ground[2];
    for (const auto& [name, box] : {std::pair{"road block A1", kBlockA1}, std::pair{"road block A2", kBlockA2},
                                    std::pair{"worker", kWorker}, std::pair{"shop strip", kShopStrip}}) {
      EXPECT_GT(Distance(img, box.At(w, h), ground), 30) << name << " at " << size;
    }
  }
}

// Where the worker's feet are on the screen now, read off the window: its heap's count label
// (the only cream text above the shop strip once the hint is gone; the kerbs are a greyer white)
// floats about 50 pixels above.
bool WorkerOnScreen(unsigned long window, int& x, int& y) {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  if (!test::GrabXWindow(window, w, h, rgb)) return false;
  double sx = 0, sy = 0;
  int n = 0;
  for (int py = 0; py < h * 820 / 960; ++py)
    for (int px = 0; px < w; ++px) {
      const unsigned char* p = &rgb[(static_cast<size_t>(py) * w + px) * 3];
      if (p[0] > 245 && p[1] > 240 && p[2] > 222 && p[2] < 245) sx += px, sy += py, ++n;
    }
  if (n < 20) return false;
  x = static_cast<int>(sx / n);
  y = static_cast<int>(sy / n) + 50;
  return true;
}

// Holds the mouse's finger down at the window's middle and steers the worker to the screen point
// (gx, gy) the way a thumb does, looking at the window between moves, until the worker stands
// within `near` pixels of it (or a generous time is up). The finger stays down.
bool SteerTo(unsigned long window, int gx, int gy, int near) {
  const std::string id = Id(window);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (std::chrono::steady_clock::now() < until) {
    int x = 0, y = 0;
    if (WorkerOnScreen(window, x, y)) {
      const double dx = gx - x, dy = gy - y, length = std::hypot(dx, dy);
      if (length < near) return true;
      Xdotool("mousemove --window " + id + " " + std::to_string(270 + static_cast<int>(60 * dx / length)) + " " +
              std::to_string(480 + static_cast<int>(60 * dy / length)));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Screen points of the level's start (540 x 960): the rock source and road block A2.
constexpr int kSourceX = 490, kSourceY = 712;
constexpr int kA2X = 345, kA2Y = 430;

TEST(WindowWorker, ADragDrivesTheWorkerOverTheRoadPaintsItAndItsRecordingReplaysTheSame) {
  KEL_REQUIRE_DISPLAY(true);
  std::filesystem::create_directories(kArtifacts);
  test::TempDir dir;
  const std::string before_shot = kArtifacts + "/worker_before_drag.png", after_shot = kArtifacts + "/worker_after_drag.png";
  std::filesystem::remove(before_shot);
  std::filesystem::remove(after_shot);

  // The level as it starts: where the worker stands, the paint, the picture.
  Seed(dir.Path("before.db"), 1234);
  Game start({"--scene", test::Level("worker.json"), "--frames", "30", "--save", dir.Path("before.db"), "--report",
              "Worker", "--paint-digest", "--screenshot", before_shot},
             dir.Path("before.txt"));
  ASSERT_EQ(start.Wait(120), 0) << start.Output();
  float p0[3];
  ASSERT_TRUE(test::ReportedPosition(start.Output(), "Worker", p0)) << start.Output();
  const std::map<std::string, int> saved_before = SavedValues(dir.Path("before.db"));

  const std::string save = dir.Path("s.db"), record = dir.Path("drag.replay");
  Seed(save, 1234);
  Game game({"--scene", test::Level("worker.json"), "--save", save, "--report", "Worker", "--paint-digest",
             "--screenshot", after_shot, "--record", record},
            dir.Path("out.txt"));
  const unsigned long w = test::FindXWindow("Keldron", 60);
  ASSERT_NE(w, 0u) << game.Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // the first frames
  // One drag: down at the middle, through the rock source (the heap fills as the worker stands
  // in it), then over road block A2 and across it, where the rock brush paints; let go.
  const std::string id = Id(w);
  ASSERT_TRUE(Xdotool("mousemove --window " + id + " 270 480 mousedown 1 sleep 0.1 mousemove --window " + id +
                      " 300 500"));
  EXPECT_TRUE(SteerTo(w, kSourceX, kSourceY, 25)) << "the worker did not reach the source";
  ASSERT_TRUE(Xdotool("mouseup 1 sleep 1.5"));  // standing in the source
  ASSERT_TRUE(Xdotool("mousemove --window " + id + " 270 480 mousedown 1 sleep 0.1 mousemove --window " + id +
                      " 250 430"));
  EXPECT_TRUE(SteerTo(w, kA2X, kA2Y, 15)) << "the worker did not reach the road";
  EXPECT_TRUE(SteerTo(w, kA2X - 35, kA2Y - 20, 15)) << "the worker did not cross the road";
  ASSERT_TRUE(Xdotool("mouseup 1 sleep 0.5"));
  test::CloseXWindow(w);
  ASSERT_EQ(game.Wait(60), 0) << game.Output();
  const std::string out = game.Output();

  // The worker went up the screen (-x) to the road, and spent rock on it.
  float p[3];
  ASSERT_TRUE(test::ReportedPosition(out, "Worker", p)) << out;
  EXPECT_LT(p[0], p0[0] - 4.0f) << out;
  EXPECT_NE(out.find("keldron: spent "), std::string::npos) << out;
  EXPECT_EQ(out.find("keldron: spent 0 pieces"), std::string::npos) << "nothing painted with rock:\n" << out;
  EXPECT_NE(DigestOf(out, "Road/Union 1/A2/Rock"), DigestOf(start.Output(), "Road/Union 1/A2/Rock")) << out;
  EXPECT_EQ(DigestOf(out, "Road/Union 1/A1/Rock"), DigestOf(start.Output(), "Road/Union 1/A1/Rock")) << out;
  // The first drag hides the hint for good; closing the window kept that and the seeded money.
  const std::map<std::string, int> saved = SavedValues(save);
  EXPECT_EQ(saved_before.at("_HINT"), -1);
  EXPECT_EQ(saved.at("_HINT"), 0);
  EXPECT_EQ(saved.at("_money"), 1234);
  // The painted block looks different; the untouched one does not.
  Image before, after;
  ASSERT_TRUE(test::LoadPng(before_shot, before));
  ASSERT_TRUE(test::LoadPng(after_shot, after)) << out;
  const Box a1 = kBlockA1, a2 = kBlockA2;
  EXPECT_GT(test::MeanDifference(before, after, a2.x0, a2.y0, a2.x1, a2.y1), 8.0);
  EXPECT_LT(test::MeanDifference(before, after, a1.x0, a1.y0, a1.x1, a1.y1), 4.0);

  // The recorded session, replayed headless on the same save, ends the same in every saved value,
  // every paint texel and the worker's place.
  Seed(dir.Path("replay.db"), 1234);
  Game replay({"--headless", "--scene", test::Level("worker.json"), "--save", dir.Path("replay.db"), "--report",
               "Worker", "--paint-digest", "--replay", record},
              dir.Path("replay.txt"));
  ASSERT_EQ(replay.Wait(180), 0) << replay.Output();
  EXPECT_EQ(SavedValues(dir.Path("replay.db")), saved);
  EXPECT_EQ(PaintDigests(replay.Output()), PaintDigests(out)) << replay.Output();
  float q[3];
  ASSERT_TRUE(test::ReportedPosition(replay.Output(), "Worker", q)) << replay.Output();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(q[i], p[i], 1e-3f) << replay.Output();
}

TEST(WindowWorker, APressOnTheShopsBuyButtonBuysAndLeavesTheWorkerStanding) {
  KEL_REQUIRE_DISPLAY(true);
  test::TempDir dir;
  const std::string save = dir.Path("s.db");
  Seed(save, 1234);
  // The shop strip is 260 reference pixels high along the bottom of a 1080 x 1920 screen; its
  // buy button is 320 x 160, its right edge 40 in from the strip's, centred on the strip. At
  // 540 x 960 (half) that is x 360..520, y 855..935 from the top.
  const int x = (1080 - 40 - 160) / 2, y = 960 - 260 / 4;
  Game game({"--scene", test::Level("worker.json"), "--save", save, "--report", "Worker"}, dir.Path("out.txt"));
  const unsigned long w = test::FindXWindow("Keldron", 60);
  ASSERT_NE(w, 0u) << game.Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  // Pressed, held a while with a small wobble (as a thumb does), let go.
  ASSERT_TRUE(Xdotool("mousemove --window " + Id(w) + " " + std::to_string(x) + " " + std::to_string(y) +
                      " mousedown 1 sleep 0.3 mousemove --window " + Id(w) + " " + std::to_string(x + 12) + " " +
                      std::to_string(y - 6) + " sleep 0.7 mouseup 1 sleep 1"));
  test::CloseXWindow(w);
  ASSERT_EQ(game.Wait(60), 0) << game.Output();
  float p[3];
  ASSERT_TRUE(test::ReportedPosition(game.Output(), "Worker", p)) << game.Output();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], 0.0f, 1e-3f) << game.Output();
  // The press reached the button: the first level of the heap shop, for 50.
  const std::map<std::string, int> saved = SavedValues(save);
  EXPECT_EQ(saved.at("_SHOP_HEAP"), 0);
  EXPECT_EQ(saved.at("_money"), 1234 - 50);
}

// worker.json with the developer tools added when it lacks them, written into the test's own
// folder as levels/worker.json beside links to the shipped models and prefabs (its paths are
// relative to it), so that nothing lands in assets/.
class LevelWithDevtools {
 public:
  explicit LevelWithDevtools(const test::TempDir& dir) : _path(dir.Path("levels/worker.json")) {
    std::error_code ec;
    std::filesystem::create_directories(dir.Path("levels"), ec);
    for (const char* folder : {"models", "prefabs"})
      std::filesystem::create_directory_symlink(std::string(KELDRON_SOURCE_DIR) + "/assets/" + folder, dir.Path(folder), ec);
    std::ifstream in(test::Level("worker.json"));
    nlohmann::json level = nlohmann::json::parse(in, nullptr, false);
    if (level.is_discarded() || !level.contains("objects")) return;
    bool have = false;
    for (const auto& o : level["objects"]) have = have || o.value("name", "") == "Developer tools";
    if (!have)
      level["objects"].push_back({{"name", "Developer tools"},
                                  {"components",
                                   {{{"type", "SimpleDebugConsole"}, {"toggleKey", "escape"}},
                                    {{"type", "MakeScreenshotByMouseClick"}}}}});
    std::ofstream(_path) << level.dump(1);
  }
  const std::string& Path() const { return _path; }

 private:
  std::string _path;
};

TEST(WindowWorker, EscapeShowsAndHidesTheConsoleAndEachRightClickSavesTheNextShot) {
  KEL_REQUIRE_DISPLAY(true);
  std::filesystem::create_directories(kArtifacts);
  test::TempDir dir;
  const LevelWithDevtools level(dir);
  ASSERT_TRUE(std::filesystem::exists(level.Path()));
  // Run in the temporary folder, where the shots go; the level keeps its name "worker".
  Game game({"--scene", level.Path(), "--size", "540x960", "--save", dir.Path("s.db")}, dir.Path("out.txt"),
            dir.path());
  const unsigned long w = test::FindXWindow("Keldron", 60);
  ASSERT_NE(w, 0u) << game.Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  const std::string shots = dir.Path("Assets/Screenshots/");
  const std::string first = shots + "Sreenshot01_540x960__SceneIDworker.png";
  const std::string second = shots + "Sreenshot02_540x960__SceneIDworker.png";
  const std::string id = Id(w);
  ASSERT_TRUE(Xdotool("windowfocus --sync " + id + " key --window " + id + " Escape sleep 1"));
  ASSERT_TRUE(Xdotool("mousemove --window " + id + " 270 300 click 3"));
  ASSERT_TRUE(test::WaitForFile(first, 60)) << game.Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the file written through
  ASSERT_TRUE(Xdotool("key --window " + id + " Escape sleep 1"));
  ASSERT_TRUE(Xdotool("mousemove --window " + id + " 270 300 click 3"));
  ASSERT_TRUE(test::WaitForFile(second, 60)) << game.Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  test::CloseXWindow(w);
  ASSERT_EQ(game.Wait(60), 0) << game.Output();
  const std::string out = game.Output();
  EXPECT_FALSE(std::filesystem::exists(shots + "Sreenshot03_540x960__SceneIDworker.png"));
  std::filesystem::copy_file(first, kArtifacts + "/worker_console_shown.png",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(second, kArtifacts + "/worker_console_hidden.png",
                             std::filesystem::copy_options::overwrite_existing);

  Image shown, hidden;
  ASSERT_TRUE(test::LoadPng(first, shown));
  ASSERT_TRUE(test::LoadPng(second, hidden));
  ASSERT_EQ(shown.w, 540);
  ASSERT_EQ(shown.h, 960);
  // The console covers the whole portrait screen: its dark box darkens the grass, its lines of
  // text stand out in the top rows, and its "Clear" button sits at the bottom left.
  EXPECT_GT(test::MeanDifference(shown, hidden, 40, 40, 500, 160), 30.0);
  EXPECT_GT(test::MeanDifference(shown, hidden, 0, 925, 70, 955), 20.0);
  int grass[3];
  Mean(hidden, kFarGrass, grass);
  EXPECT_GT(Distance(shown, kFarGrass, grass), 40) << "the grass shows without the console's box";
  EXPECT_GT(test::Spread(shown, 0, 0, 540, 40), 80) << "no log lines at the top";
  // It listed this run's log lines: the window's line is the one both shots come after.
  EXPECT_NE(out.find("window 540x960"), std::string::npos) << out;
  EXPECT_NE(out.find("screenshot Assets/Screenshots/Sreenshot01_540x960__SceneIDworker.png"), std::string::npos) << out;
  EXPECT_NE(out.find("screenshot Assets/Screenshots/Sreenshot02_540x960__SceneIDworker.png"), std::string::npos) << out;
}

}  // namespace
