// A whole frame of the economy level with both helper bots bought: the bots walk the navigation
// mesh between block points painting through the painter, while the player's worker drives back
// and forth over the first union painting too. Every heap is in cheat mode (it keeps its pieces
// while each spend still sends a piece flying) and the stages never complete, so the frames
// measured (1500) all walk, paint and pay. The warm-up is 50 s of play: by then every block point
// has been a bot's target once (the first subscriber of a point's event makes its list).

#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "bots/zub_bot.h"
#include "carrying/zub_heap.h"
#include "carrying/zub_sources.h"
#include "unit/zub_unit.h"
#include "core/zub_storage.h"
#include "harness/run_report.h"
#include "economy/zub_gui.h"
#include "figures.h"
#include "row_driver.h"
#include "platform/content/scene_loader.h"
#include "platform/input/input_state.h"
#include "platform/scene/scene.h"
#include "repair/zub_dirty.h"

namespace {

void BM_FrameDemoTwoBots(benchmark::State& state) {
  kel::Scene scene;
  kel::LoadError error;
  if (!kel::SceneLoader::LoadFile(scene, KELDRON_SOURCE_DIR "/assets/levels/economy.json", error)) {
    state.SkipWithError(error.ToString().c_str());
    return;
  }
  const float dt = 1.0f / 60.0f;
  kel::bench::KeepEveryStageDirty(scene);
  scene.Frame(dt);
  if (!kel::bench::HireBotsWithEndlessHeaps(scene)) return state.SkipWithError("the level has no display with a storage");

  // The player fills up at the source, then goes painting; the bots fetch their own.
  ZUB_Unit* unit = scene.FindFirst<ZUB_Unit>();
  scene.System<kel::bench::RowDriver>().FillThenLay(*unit, -10.6f, 7.0f, dt);
  for (int i = 0; i < 3000; ++i) scene.Frame(dt);  // warm up: pools, paths, lists and points settle

  std::vector<ZUB_Bot*> bots;
  scene.FindAll<ZUB_Bot>(bots);
  const kel::bench::MeasuredFrames m = kel::bench::RunFrames(state, scene, dt);
  kel::bench::FigureTime(state, "frame_demo_2bots", "us");
  kel::bench::Figure(state, "allocs_per_frame_2bots", m.allocations_per_frame, "allocations");
  state.counters["bots_working"] = static_cast<double>(bots.size());
  state.counters["stamps_per_frame"] = m.stamps_per_frame;
}
BENCHMARK(BM_FrameDemoTwoBots)->Unit(benchmark::kMicrosecond)->Iterations(1500);

}  // namespace
