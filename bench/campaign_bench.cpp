// The campaign's longest road (the most road blocks): how long it takes to start, from nothing
// to its first frame run, as the campaign starts it (its interface made), with its navigation
// mesh from the cache and without.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/road_run.h"
#include "core/save_slot.h"
#include "figures.h"
#include "level_starts.h"
#include "platform/content/scene_loader.h"
#include "platform/input/input_state.h"
#include "platform/scene/scene.h"
#include "platform/storage/key_value_store.h"
#include "repair/zub_block.h"

namespace {

// Loads road `road` of `campaign` on `store` as the game does; false with `error` set when it cannot.
bool LoadRoad(kel::Scene& scene, kel::KeyValueStore& store, const Campaign& campaign, int32_t road, std::string& error) {
  const RoadPlan plan = campaign.Plan(road);
  scene.SetStore(&store);
  scene.System<kel::InputState>().SetScreenSize(kel::Vec2(540, 960));
  scene.System<SaveSlot>().SetRoad(road);
  kel::LoadError load_error;
  if (!kel::SceneLoader::LoadFile(scene, plan.level, load_error)) return error = load_error.ToString(), false;
  scene.System<RoadRun>().Begin(campaign, plan, 1);
  return true;
}

// The campaign's road with the most blocks, and how many it has; false with the benchmark
// skipped when the campaign cannot be read.
bool Longest(benchmark::State& state, Campaign& campaign, int32_t& longest, size_t& most) {
  std::string error;
  if (!Campaign::Load(std::string(KELDRON_SOURCE_DIR) + "/assets/campaign.json", campaign, error))
    return state.SkipWithError(error.c_str()), false;
  longest = 1;
  most = 0;
  for (int32_t road = 1; road <= static_cast<int32_t>(campaign.Levels().size()); ++road) {
    kel::KeyValueStore store;
    store.OpenInMemory();
    kel::Scene scene;
    if (!LoadRoad(scene, store, campaign, road, error)) return state.SkipWithError(error.c_str()), false;
    std::vector<ZUB_Block*> blocks;
    scene.FindAll<ZUB_Block>(blocks, true);
    if (blocks.size() > most) most = blocks.size(), longest = road;
    scene.End();
  }
  return true;
}

// As load_road_ms and load_road_uncached_ms (bench/road_bench.cpp): a start after the first, with
// the navigation mesh read from the game's mesh cache, or a first start, which builds it.
void LoadRoadLongest(benchmark::State& state, bool cached, const char* figure) {
  Campaign campaign;
  int32_t longest = 1;
  size_t most = 0;
  if (!Longest(state, campaign, longest, most)) return;
  kel::bench::TimeStarts(state, cached, [&](kel::Scene& scene, kel::KeyValueStore& store) {
    std::string error;
    if (!LoadRoad(scene, store, campaign, longest, error)) return state.SkipWithError(error.c_str()), false;
    return true;
  });
  state.counters["road"] = longest;
  state.counters["blocks"] = static_cast<double>(most);
  kel::bench::FigureTime(state, figure, "ms");
}

void BM_LoadRoadLongest(benchmark::State& state) { LoadRoadLongest(state, true, "load_road_longest_ms"); }
BENCHMARK(BM_LoadRoadLongest)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoadRoadLongestUncached(benchmark::State& state) {
  LoadRoadLongest(state, false, "load_road_longest_uncached_ms");
}
BENCHMARK(BM_LoadRoadLongestUncached)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
