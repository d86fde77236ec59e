// The game in a real window on a virtual display: it opens at the asked size and draws the repair
// level, a drag with the mouse steers the prototype's joystick, and closing the window keeps the
// save. Run under xvfb-run by CTest; without a display the tests skip.

#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/key_value_store.h"
#include "support/command.h"
#include "support/temp_dir.h"
#include "x_window.h"

extern char** environ;

namespace {

const std::string kArtifacts = KELDRON_ARTIFACTS_DIR;

bool HaveDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

std::string Level(const std::string& name) { return std::string(KELDRON_SOURCE_DIR) + "/assets/levels/" + name; }

/// The game started in the background, its output going to a file.
class Game {
 public:
  Game(const std::vector<std::string>& args, const std::string& log) : _log(log) {
    std::vector<std::string> all{KELDRON_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    // The GL driver and D-Bus keep allocations past exit, from libraries unloaded by then, that
    // the leak checker can neither name nor suppress: the game's own leaks are checked by the
    // headless tests.
    std::vector<std::string> env;
    std::string asan = "ASAN_OPTIONS=";
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("ASAN_OPTIONS=", 0) == 0) asan = entry + ":";
      else env.push_back(entry);
    }
    env.push_back(asan + "detect_leaks=0");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&_pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~Game() {
    if (_pid > 0 && !_done) {
      kill(_pid, SIGKILL);
      waitpid(_pid, nullptr, 0);
    }
  }
  /// The exit code, or -1 when it did not end within `seconds` (or died of a signal).
  int Wait(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(_pid, &status, WNOHANG) == _pid) {
        _done = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }
  std::string Output() const {
    std::ifstream in(_log);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::string _log;
  pid_t _pid = -1;
  bool _done = false;
};

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  // Pixel at (x, y) from the top left.
  const unsigned char* At(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * w + x) * 4; }
};

bool LoadPng(const std::string& path, Image& out) {
  int n = 0;
  unsigned char* p = stbi_load(path.c_str(), &out.w, &out.h, &n, 4);
  if (!p) return false;
  out.rgba.assign(p, p + static_cast<size_t>(out.w) * out.h * 4);
  stbi_image_free(p);
  return true;
}

// How far a region's mean colour is from `rgb` (0..255 per channel, largest channel difference).
int Distance(const Image& img, int x0, int y0, int x1, int y1, const int rgb[3]) {
  double sum[3] = {0, 0, 0};
  int count = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++count)
      for (int c = 0; c < 3; ++c) sum[c] += img.At(x, y)[c];
  int worst = 0;
  for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(static_cast<int>(sum[c] / count) - rgb[c]));
  return worst;
}

// The spread of brightness in a region: text and bars make it large, a plain background small.
int Spread(const Image& img, int x0, int y0, int x1, int y1) {
  int lo = 255, hi = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned char* p = img.At(x, y);
      const int v = (p[0] + p[1] + p[2]) / 3;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  return hi - lo;
}

TEST(Window, OpensAtTheAskedSizeAndDrawsTheRepairLevel) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display: run under xvfb-run";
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

// "report: PATH at x y z" in a run's output.
bool ReportedPosition(const std::string& out, const std::string& path, float xyz[3]) {
  const std::string key = "report: " + path + " at ";
  const size_t at = out.find(key);
  if (at == std::string::npos) return false;
  std::istringstream where(out.substr(at + key.size()));
  where >> xyz[0] >> xyz[1] >> xyz[2];
  return static_cast<bool>(where);
}

TEST(Window, AMouseDragSteersThePrototypeJoystickAndItsRecordingReplaysTheSame) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display: run under xvfb-run";
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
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
  ASSERT_TRUE(ReportedPosition(out, "Player", p)) << out;
  // Up on the stick walks along -x, right along +z.
  EXPECT_LT(p[0], -0.5f) << out;
  EXPECT_GT(p[2], 0.3f) << out;
  // The recorded session, replayed headless, walks the player to the same place.
  Game replay({"--headless", "--scene", Level("prototype.json"), "--save", dir.Path("s2.db"), "--report", "Player",
               "--replay", record},
              dir.Path("replay.txt"));
  ASSERT_EQ(replay.Wait(120), 0) << replay.Output();
  float q[3];
  ASSERT_TRUE(ReportedPosition(replay.Output(), "Player", q)) << replay.Output();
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
  if (!HaveDisplay()) GTEST_SKIP() << "no display: run under xvfb-run";
  test::TempDir dir;
  const std::string save = dir.Path("save.db");
  {
    kel::KeyValueStore store;
    ASSERT_TRUE(store.Open(save));
    store.Set("ZUB_KELDRON_7___money", 1234);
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
  EXPECT_EQ(store.Get("ZUB_KELDRON_7___money", -1), 1234);
  EXPECT_EQ(store.Get("ZUB_KELDRON_7__PROGRESS", -1), 1);
  EXPECT_EQ(store.Get("ZUB_KELDRON_7__HINT", -1), 3);
}

}  // namespace
