// Loading a level: the time grows in proportion to the number of objects.

#include <benchmark/benchmark.h>

#include <string>

#include "figures.h"
#include "platform/content/scene_loader.h"
#include "platform/scene/scene.h"

namespace {

// A flat level of `count` named objects, every tenth with a child and a transform.
std::string FlatLevel(int count) {
  std::string text = R"({"objects": [)";
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ",";
    text += R"({"name": "o)" + std::to_string(i) + "\"";
    if (i % 10 == 0) text += R"(, "position": [1, 2, 3], "children": [{"name": "c"}])";
    text += "}";
  }
  return text + "]}";
}

void LoadObjects(benchmark::State& state, int count, const char* figure) {
  const std::string text = FlatLevel(count);
  for (auto _ : state) {
    kel::Scene scene;
    kel::LoadError error;
    if (!kel::SceneLoader::LoadText(scene, text, "flat.json", ".", error)) state.SkipWithError(error.ToString().c_str());
    benchmark::DoNotOptimize(scene.RootCount());
  }
  if (figure != nullptr) kel::bench::FigureTime(state, figure, "ms");
}

void BM_LoadObjects10k(benchmark::State& state) { LoadObjects(state, 10'000, "load_objects_10k_ms"); }
BENCHMARK(BM_LoadObjects10k)->Unit(benchmark::kMillisecond);

void BM_LoadObjects100k(benchmark::State& state) { LoadObjects(state, 100'000, "load_objects_100k_ms"); }
BENCHMARK(BM_LoadObjects100k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
