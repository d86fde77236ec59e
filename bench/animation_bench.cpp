// Animation: the cost of a frame of playing workers against an idle frame, and what a frame of
// playing, ending and restarting clips allocates.

#include <benchmark/benchmark.h>

#include <string>

#include "alloc_counter.h"
#include "figures.h"
#include "platform/content/scene_loader.h"
#include "platform/motion/animation_player.h"
#include "platform/scene/scene.h"

namespace {

constexpr int kWorkers = 20;
constexpr float kDt = 1.0f / 60.0f;

// A scene of kWorkers placed workers; null players when `play` is false.
struct Yard {
  kel::Scene scene;
  std::vector<kel::AnimationPlayer*> players;
  explicit Yard(bool play) {
    std::string objects;
    for (int i = 0; i < kWorkers; ++i) {
      objects += std::string(i ? "," : "") + R"({"model": ")" + KELDRON_SOURCE_DIR + R"(/assets/models/worker.gltf"})";
    }
    kel::LoadError error;
    if (!kel::SceneLoader::LoadText(scene, R"({"objects": [)" + objects + "]}", "bench.json", ".", error)) {
      std::fprintf(stderr, "%s\n", error.ToString().c_str());
      std::abort();
    }
    for (size_t i = 0; i < scene.RootCount(); ++i) {
      auto* p = scene.Root(i)->GetComponent<kel::AnimationPlayer>();
      if (play) {
        p->Play("worker.gltf#run");
        players.push_back(p);
      } else {
        p->SetEnabled(false);
      }
    }
  }
};

void BM_AnimationFrame(benchmark::State& state) {
  Yard yard(true);
  for (auto _ : state) yard.scene.Frame(kDt);
  kel::bench::FigureTime(state, "animation_frame_20_workers", "us");
}
BENCHMARK(BM_AnimationFrame);

void BM_AnimationIdleFrame(benchmark::State& state) {
  Yard yard(false);
  for (auto _ : state) yard.scene.Frame(kDt);
  kel::bench::FigureTime(state, "animation_idle_frame_20_workers", "us");
}
BENCHMARK(BM_AnimationIdleFrame);

// Each frame: every worker advances; every tenth frame each jumps (a clip that ends) or runs again.
void BM_AnimationAllocsPerFrame(benchmark::State& state) {
  Yard yard(true);
  int64_t frames = 0;
  auto step = [&] {
    if (frames % 10 == 0) {
      for (size_t i = 0; i < yard.players.size(); ++i) yard.players[i]->Play((frames / 10 + static_cast<int64_t>(i)) % 2 ? "worker.gltf#jump" : "worker.gltf#run");
    }
    yard.scene.Frame(kDt);
    ++frames;
  };
  for (int i = 0; i < 120; ++i) step();  // warm: every clip played and ended
  const uint64_t before = kel::bench::Allocations();
  int64_t counted = 0;
  for (auto _ : state) {
    step();
    ++counted;
  }
  const uint64_t allocations = kel::bench::Allocations() - before;
  kel::bench::Figure(state, "animation_allocs_per_frame",
                     counted ? static_cast<double>(allocations) / static_cast<double>(counted) : 0.0, "allocations");
}
BENCHMARK(BM_AnimationAllocsPerFrame);

}  // namespace
