/*
 * Starts the game as a child process and judges what it leaves behind. The constructor spawns it
 * with its output sent to a log file; Wait polls for its end, Output rereads the log at any
 * moment, and the destructor kills a child not yet waited for. The picture functions measure
 * screenshots read by LoadPng, over regions whose x1 and y1 are exclusive and which the caller
 * keeps inside the picture.
 */
#include "game_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace test {

std::string Level(const std::string& name) { return std::string(KELDRON_SOURCE_DIR) + "/assets/levels/" + name; }

Game::Game(const std::vector<std::string>& args, const std::string& log, const std::string& cwd) : _log(log) {
  std::vector<std::string> all{KELDRON_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers reach into the strings of `all`, which must stay unchanged until the spawn.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // File actions run in the order added: a relative `log` would be opened inside `cwd`, while
  // Output opens it from the test's own folder, so callers giving `cwd` pass an absolute path.
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  // The GL driver and D-Bus keep allocations past exit, from libraries unloaded by then, that
  // the leak checker can neither name nor suppress: the game's own leaks are checked by the
  // headless tests.
  std::vector<std::string> env;
  std::string asan = "ASAN_OPTIONS=";
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    // An inherited value is taken out of the list and extended, so the child gets one entry:
    // "ASAN_OPTIONS=a=1" becomes "ASAN_OPTIONS=a=1:detect_leaks=0".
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

Game::~Game() {
  if (_pid > 0 && !_done) {
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
  }
}

int Game::Wait(double seconds) {
  if (_pid <= 0) return -1;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (waitpid(_pid, &status, WNOHANG) == _pid) {
      // The child is reaped now and its pid may be reused, so the destructor must not signal it.
      _done = true;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // On a timeout the child runs on; a later Wait can still collect it.
  return -1;
}

std::string Game::Output() const {
  std::ifstream in(_log);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool LoadPng(const std::string& path, Image& out) {
  int n = 0;
  unsigned char* p = stbi_load(path.c_str(), &out.w, &out.h, &n, 4);
  if (!p) return false;
  out.rgba.assign(p, p + static_cast<size_t>(out.w) * out.h * 4);
  stbi_image_free(p);
  return true;
}

int Distance(const Image& img, int x0, int y0, int x1, int y1, const int rgb[3]) {
  double sum[3] = {0, 0, 0};
  int count = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++count)
      for (int c = 0; c < 3; ++c) sum[c] += img.At(x, y)[c];
  int worst = 0;
  // A mean of (250, 170, 70) against (255, 179, 66) differs by 5, 9 and 4, giving 9.
  for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(static_cast<int>(sum[c] / count) - rgb[c]));
  return worst;
}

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

double MeanDifference(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
  // The largest difference possible, so pictures of unequal size fail an upper limit below it.
  if (a.w != b.w || a.h != b.h) return 255;
  double sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      int worst = 0;
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a.At(x, y)[c] - b.At(x, y)[c]));
      sum += worst;
    }
  return sum / (static_cast<double>(x1 - x0) * (y1 - y0));
}

bool ReportedPosition(const std::string& out, const std::string& path, float xyz[3]) {
  // The closing " at " keeps a path from matching a longer one that begins with it.
  const std::string key = "report: " + path + " at ";
  const size_t at = out.find(key);
  if (at == std::string::npos) return false;
  std::istringstream where(out.substr(at + key.size()));
  where >> xyz[0] >> xyz[1] >> xyz[2];
  return static_cast<bool>(where);
}

bool WaitForFile(const std::string& path, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // Existence is tested before the deadline, so even zero seconds gives one look; the file may
  // still be being written.
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

}  // namespace test
