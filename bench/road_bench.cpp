// The whole game on the level of the whole-game tests (tests/support/playthrough.h): how fast a
// headless run plays its recorded playthrough, how long the level takes to start, what a frame
// with both helper bots at work costs, and the game's peak memory over the playthrough.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bots/zub_bot.h"
#include "carrying/zub_heap.h"
#include "carrying/zub_sources.h"
#include "core/zub_storage.h"
#include "economy/zub_gui.h"
#include "figures.h"
#include "level_starts.h"
#include "row_driver.h"
#include "platform/content/scene_loader.h"
#include "platform/input/input_state.h"
#include "platform/input/replay.h"
#include "platform/input/replay_script.h"
#include "platform/navigation/navigation.h"
#include "platform/scene/scene.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/interface_events.h"
#include "repair/zub_dirty.h"
#include "repair/zub_repair.h"
#include "unit/zub_unit.h"
#include "support/playthrough.h"
#include "support/temp_dir.h"

namespace {

const std::string kLevel = std::string(KELDRON_SOURCE_DIR) + "/" + test::kPlaythroughLevel;
const std::string kReplay = std::string(KELDRON_SOURCE_DIR) + "/" + test::kPlaythroughReplay;
constexpr float kDt = 1.0f / 60.0f;

// Loads the level on `store`, the screen set first as the game does; false with the benchmark
// skipped when it cannot.
bool Load(benchmark::State& state, kel::Scene& scene, kel::KeyValueStore& store, const kel::Vec2& screen) {
  scene.SetStore(&store);
  scene.System<kel::InputState>().SetScreenSize(screen);
  kel::LoadError error;
  if (kel::SceneLoader::LoadFile(scene, kLevel, error)) return true;
  state.SkipWithError(error.ToString().c_str());
  return false;
}

// The playthrough, on a fresh save each time, timing its frames only.
void BM_SimSpeedRoad(benchmark::State& state) {
  kel::ReplayScript script;
  kel::LoadError error;
  if (!kel::ReplayScript::LoadFile(kReplay, script, error)) return state.SkipWithError(error.ToString().c_str());
  double game_seconds = 0.0, real_seconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    test::TempDir dir;
    kel::KeyValueStore store;
    store.Open(dir.Path("save.db"));
    kel::Scene scene;
    if (!Load(state, scene, store, script.screen.value_or(kel::Vec2(540, 960)))) return;
    kel::Replay& replay = scene.System<kel::Replay>();
    replay.Start(script);
    state.ResumeTiming();
    const auto begun = std::chrono::steady_clock::now();
    while (!replay.Finished() && !replay.Failed()) scene.Frame(replay.NextFrameDt(kDt));
    real_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    game_seconds += scene.Time();
    state.PauseTiming();
    const ZUB_Repair* repair = scene.FindFirst<ZUB_Repair>();
    if (replay.Failed() || !repair || repair->GetCurrentBlocks()) return state.SkipWithError("the playthrough did not win");
    scene.End();
    state.ResumeTiming();
  }
  kel::bench::Figure(state, "sim_speed_road", game_seconds / real_seconds, "x");
}
BENCHMARK(BM_SimSpeedRoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// From nothing to the level's first frame run: the save opened, the level read and started, as
// at every start after the first, with the navigation mesh read from the game's mesh cache
// (written by an untimed first load). load_road_uncached_ms builds the mesh every time.
void LoadRoad(benchmark::State& state, bool cached, const char* figure) {
  kel::bench::TimeStarts(state, cached, [&](kel::Scene& scene, kel::KeyValueStore& store) {
    return Load(state, scene, store, kel::Vec2(540, 960));
  });
  kel::bench::FigureTime(state, figure, "ms");
}

void BM_LoadRoad(benchmark::State& state) { LoadRoad(state, true, "load_road_ms"); }
BENCHMARK(BM_LoadRoad)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoadRoadUncached(benchmark::State& state) { LoadRoad(state, false, "load_road_uncached_ms"); }
BENCHMARK(BM_LoadRoadUncached)->Unit(benchmark::kMillisecond)->Iterations(10);

// Both bots bought and at work on their own: every heap keeps its pieces (each spend still sends
// one flying) and no stage completes, so every measured frame walks, paints and pays. The warm-up
// of 50 s lets every block point become a bot's target once.
void BM_FrameRoadTwoBots(benchmark::State& state) {
  kel::KeyValueStore store;
  kel::Scene scene;
  if (!Load(state, scene, store, kel::Vec2(540, 960))) return;
  kel::bench::KeepEveryStageDirty(scene);
  scene.Frame(kDt);
  if (!kel::bench::HireBotsWithEndlessHeaps(scene)) return state.SkipWithError("the level has no display with a storage");
  for (int i = 0; i < 3000; ++i) scene.Frame(kDt);
  std::vector<ZUB_Bot*> bots;
  scene.FindAll<ZUB_Bot>(bots);
  if (bots.size() != 2) return state.SkipWithError("both bots should be at work");
  const kel::bench::MeasuredFrames m = kel::bench::RunFrames(state, scene, kDt);
  kel::bench::FigureTime(state, "frame_road_2bots", "us");
  state.counters["stamps_per_frame"] = m.stamps_per_frame;
  state.counters["allocs_per_frame"] = m.allocations_per_frame;
}
BENCHMARK(BM_FrameRoadTwoBots)->Unit(benchmark::kMicrosecond)->Iterations(1500);

// The player's worker steered by a finger that stays down and moves every frame, painting the
// first union with a heap that never runs out (no bots): the frame a player's drag costs, with
// the interface's pointer test in it every frame.
void BM_FrameRoadSteered(benchmark::State& state) {
  kel::KeyValueStore store;
  kel::Scene scene;
  if (!Load(state, scene, store, kel::Vec2(540, 960))) return;
  kel::bench::KeepEveryStageDirty(scene);
  scene.Frame(kDt);
  ZUB_Unit* unit = scene.FindFirst<ZUB_Unit>();
  if (!unit || !scene.FindFirst<ZUB_Sources>()) return state.SkipWithError("the level has no worker or no source");
  unit->Owner().GetComponent<ZUB_Heap>()->_cheat = true;
  scene.System<kel::bench::RowDriver>().FillThenLay(*unit, -10.0f, 3.0f, kDt);
  for (int i = 0; i < 600; ++i) scene.Frame(kDt);
  const kel::bench::MeasuredFrames m = kel::bench::RunFrames(state, scene, kDt);
  kel::bench::FigureTime(state, "frame_road_steered", "us");
  state.counters["stamps_per_frame"] = m.stamps_per_frame;
  state.counters["allocs_per_frame"] = m.allocations_per_frame;
}
BENCHMARK(BM_FrameRoadSteered)->Unit(benchmark::kMicrosecond)->Iterations(1500);

// The interface's pointer test on the road's heads-up display: what a touch asks of the
// interface, twice a frame while a finger is down.
void BM_HitTestRoad(benchmark::State& state) {
  kel::KeyValueStore store;
  kel::Scene scene;
  if (!Load(state, scene, store, kel::Vec2(540, 960))) return;
  scene.Frame(kDt);
  kel::InterfaceEvents& events = scene.System<kel::InterfaceEvents>();
  int hits = 0;
  for (auto _ : state) {
    hits += events.HitTest(kel::Vec2(270.0f, 480.0f)) != nullptr;
    benchmark::DoNotOptimize(hits);
  }
  kel::bench::FigureTime(state, "hit_test_road", "us");
}
BENCHMARK(BM_HitTestRoad)->Unit(benchmark::kMicrosecond)->Iterations(5000);

// The game itself (its release build, a process of its own) plays the playthrough headless and
// says its resident memory's high-water mark (VmHWM, a figure of its own address space) every
// game second; the last one is the figure. The rusage of the child would not do: exec keeps the
// high-water mark of the forked copy of this benchmark, whose renderers have grown it.
void BM_PeakRssRoad(benchmark::State& state) {
  double peak_mb = 0.0;
  for (auto _ : state) {
    test::TempDir dir;
    const std::string save = dir.Path("save.db");
    const std::string said = dir.Path("said.txt");
    std::vector<std::string> args = {KELDRON_BINARY, "--headless", "--scene", kLevel, "--replay", kReplay,
                                     "--save",       save,         "--vitals", "1"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_WRONLY);
      const int out = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(null, 1);
      dup2(out, 2);
      execv(argv[0], argv.data());
      _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return state.SkipWithError("the game did not play the playthrough");
    std::ifstream in(said);
    double last = -1.0;
    for (std::string line; std::getline(in, line);) {
      const size_t at = line.find(", peak ");
      if (line.rfind("keldron: vitals at ", 0) == 0 && at != std::string::npos) last = std::atof(line.c_str() + at + 7);
    }
    if (last < 0.0) return state.SkipWithError("the game said nothing about its memory");
    peak_mb = std::max(peak_mb, last);
  }
  kel::bench::Figure(state, "peak_rss_road_mb", peak_mb, "MB");
}
BENCHMARK(BM_PeakRssRoad)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
