// The first frame: from starting the game (its release build, a process of its own) to its first
// frame shown in a window, or run headless, on the default level. The game logs the moment
// ("first frame shown ... after start"); the time is taken here, from before the process is made
// to the arrival of that line, so starting the program and loading its libraries count too.
//
// The window figure needs a display (scripts/bench runs the benchmarks under xvfb-run). Its runs
// share one cache folder filled by a run before them, as a player's every start but the first
// does; the cold figure gives each run an empty one (no compiled shaders kept by the driver or
// the game).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "figures.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const std::string kLevel = std::string(KELDRON_SOURCE_DIR) + "/assets/levels/road.json";

// This process's environment for the game: its caches in `cache`, and no video driver forced
// (the render benchmarks force SDL's offscreen one).
std::vector<std::string> GameEnvironment(const std::string& cache) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("SDL_VIDEODRIVER=", 0) == 0 || entry.rfind("XDG_CACHE_HOME=", 0) == 0) continue;
    env.push_back(entry);
  }
  env.push_back("XDG_CACHE_HOME=" + cache);
  return env;
}

// Runs the game with `args` and returns the milliseconds from just before it was started to its
// "first frame" line on standard error; negative when it never said so or failed.
double TimeToFirstFrame(std::vector<std::string> args, const std::vector<std::string>& env) {
  args.insert(args.begin(), KELDRON_BINARY);
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_copy = env;
  for (std::string& e : env_copy) envp.push_back(e.data());
  envp.push_back(nullptr);
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return -1.0;
  const Clock::time_point started = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(pipe_fds[1], 2);
    close(pipe_fds[0]);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(pipe_fds[1]);
  double ms = -1.0;
  std::string said;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    said.append(buffer, static_cast<size_t>(n));
    if (ms < 0.0 && said.find("] first frame ") != std::string::npos)
      ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  }
  close(pipe_fds[0]);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
  return ms;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

void FirstFrame(benchmark::State& state, bool window, bool cold, const char* figure) {
  if (window && !std::getenv("DISPLAY")) return state.SkipWithError("needs a display (scripts/bench runs under xvfb-run)");
  test::TempDir dir;
  std::vector<std::string> args = {"--scene", kLevel, "--frames", "1"};
  if (!window) args.push_back("--headless");
  const auto run = [&](int n, const std::string& cache) {
    std::vector<std::string> a = args;
    a.push_back("--save");
    a.push_back(dir.Path("save" + std::to_string(n) + ".db"));
    return TimeToFirstFrame(a, GameEnvironment(cache));
  };
  const std::string shared = dir.Path("cache");
  if (!cold && run(0, shared) < 0.0) return state.SkipWithError("the game did not show its first frame");
  std::vector<double> times;
  int n = 1;
  for (auto _ : state) {
    const double ms = run(n, cold ? dir.Path("cache" + std::to_string(n)) : shared);
    ++n;
    if (ms < 0.0) return state.SkipWithError("the game did not show its first frame");
    state.SetIterationTime(ms / 1000.0);
    times.push_back(ms);
  }
  kel::bench::Figure(state, figure, Median(times), "ms");
}

void BM_FirstFrameWindow(benchmark::State& state) { FirstFrame(state, true, false, "first_frame_window_ms"); }
BENCHMARK(BM_FirstFrameWindow)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

void BM_FirstFrameWindowCold(benchmark::State& state) { FirstFrame(state, true, true, "first_frame_window_cold_ms"); }
BENCHMARK(BM_FirstFrameWindowCold)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_FirstFrameHeadless(benchmark::State& state) { FirstFrame(state, false, false, "first_frame_headless_ms"); }
BENCHMARK(BM_FirstFrameHeadless)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

}  // namespace
