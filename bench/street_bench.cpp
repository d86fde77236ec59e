// Long streets (tests/support/street_level.h): the time from the level's text to its first frame
// run, for a street of about 5,000 objects and for one ten times as long. The load builds the
// navigation mesh (the level has bots; no mesh cache here). The ratio shows how the load grows
// with the street's length.

#include <benchmark/benchmark.h>

#include <string>

#include "figures.h"
#include "platform/content/scene_loader.h"
#include "platform/input/input_state.h"
#include "platform/scene/scene.h"
#include "platform/storage/key_value_store.h"
#include "support/street_level.h"

namespace {

size_t CountObjects(const kel::SceneObject& o) {
  size_t n = 1;
  for (size_t i = 0; i < o.ChildCount(); ++i) n += CountObjects(*o.Child(i));
  return n;
}

void LoadStreet(benchmark::State& state, int stretches, const char* figure) {
  const std::string text = test::StreetLevelText(stretches);
  if (text.empty()) return state.SkipWithError("the road level cannot be read");
  size_t objects = 0;
  for (auto _ : state) {
    kel::KeyValueStore store;
    store.OpenInMemory();
    kel::Scene scene;
    scene.SetStore(&store);
    scene.System<kel::InputState>().SetScreenSize(kel::Vec2(540, 960));
    kel::LoadError error;
    if (!kel::SceneLoader::LoadText(scene, text, "street.json", test::StreetBaseDir(), error))
      return state.SkipWithError(error.ToString().c_str());
    scene.Frame(1.0f / 60.0f);
    state.PauseTiming();
    objects = 0;
    for (size_t i = 0; i < scene.RootCount(); ++i) objects += CountObjects(*scene.Root(i));
    scene.End();
    state.ResumeTiming();
  }
  kel::bench::FigureTime(state, figure, "ms");
  state.counters["objects"] = static_cast<double>(objects);
}

void BM_LoadStreet5k(benchmark::State& state) { LoadStreet(state, 19, "load_street_5k_ms"); }
BENCHMARK(BM_LoadStreet5k)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoadStreet50k(benchmark::State& state) { LoadStreet(state, 247, "load_street_50k_ms"); }
BENCHMARK(BM_LoadStreet50k)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
