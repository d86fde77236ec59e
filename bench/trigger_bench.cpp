// Triggers in numbers: a frame among 4,000 overlapping money items with two movers walking through
// them, and a level whose one object holds 4,000 overlapping trigger spheres, loaded and checked.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "harness/level_check.h"
#include "figures.h"
#include "platform/content/scene_loader.h"
#include "platform/math/random.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/scene.h"
#include "support/temp_dir.h"

namespace {

using kel::Vec3;

/// Counts trigger calls, so the dispatch is part of the measure.
class Calls : public kel::Component {
 public:
  int64_t calls = 0;
  void OnTriggerEnter(kel::Collider&) override { ++calls; }
  void OnTriggerStay(kel::Collider&) override { ++calls; }
  void OnTriggerExit(kel::Collider&) override { ++calls; }
};

// 4,000 money items (trigger spheres of radius 0.9, as the money prefab's) on a ground, 0.3 apart
// on a square 19 m across, each overlapping about a hundred others; two movers walk circles
// through them. One frame is one physics step.
void BM_TriggersDense4000(benchmark::State& state) {
  kel::Scene scene;
  kel::SceneObject* ground = scene.CreateObject("Ground");
  ground->transform().SetPosition(Vec3(0, -0.5f, 0));
  ground->AddComponent<kel::BoxCollider>()->size = Vec3(80, 1, 80);
  for (int i = 0; i < 4000; ++i) {
    kel::SceneObject* o = scene.CreateObject("Money");
    o->transform().SetPosition(Vec3(-10.0f + 0.3f * static_cast<float>(i % 64), 0, -10.0f + 0.3f * static_cast<float>(i / 64)));
    auto* sphere = o->AddComponent<kel::SphereCollider>();
    sphere->radius = 0.9f;
    sphere->center = Vec3(0, 0.5f, 0);
    sphere->SetIsTrigger(true);
    sphere->Refresh();
    o->AddComponent<Calls>();
  }
  std::vector<kel::CharacterMover*> movers;
  for (int i = 0; i < 2; ++i) {
    kel::SceneObject* o = scene.CreateObject("Mover");
    o->transform().SetPosition(Vec3(static_cast<float>(4 * i), 0.02f, 0));
    auto* mover = o->AddComponent<kel::CharacterMover>();
    mover->radius = 0.45f;
    mover->height = 1.8f;
    mover->center = Vec3(0, 0.9f, 0);
    mover->Refresh();
    movers.push_back(mover);
  }
  float t = 0.0f;
  auto frame = [&] {
    t += kel::Scene::kPhysicsStep;
    for (size_t i = 0; i < movers.size(); ++i) {
      const float a = t * 0.5f + 3.0f * static_cast<float>(i);
      movers[i]->Move(Vec3(std::cos(a) * 0.1f, -0.05f, std::sin(a) * 0.1f));
    }
    scene.Frame(kel::Scene::kPhysicsStep);
  };
  for (int i = 0; i < 20; ++i) frame();  // past the first contacts
  for (auto _ : state) frame();
  kel::bench::FigureTime(state, "triggers_dense_4000", "ms");
}
BENCHMARK(BM_TriggersDense4000)->Unit(benchmark::kMillisecond);

// One object holding 4,000 trigger spheres that all overlap, in a level file.
std::string WriteCloudLevel(const test::TempDir& dir) {
  kel::Random random(5);
  std::string text = R"({"name": "cloud", "objects": [{"name": "Cloud", "components": [)";
  for (int i = 0; i < 4000; ++i) {
    if (i > 0) text += ",";
    text += R"({"type": "SphereCollider", "radius": 1, "is_trigger": true, "center": [)" +
            std::to_string(random.Range(-0.5f, 0.5f)) + ", " + std::to_string(random.Range(-0.5f, 0.5f)) + ", " +
            std::to_string(random.Range(-0.5f, 0.5f)) + "]}";
  }
  text += "]}]}";
  const std::string path = dir.Path("cloud.json");
  std::ofstream(path) << text;
  return path;
}

// The level loaded, begun and one frame run; then the same file through the level check.
void BM_LoadTriggers4000(benchmark::State& state) {
  test::TempDir dir;
  const std::string path = WriteCloudLevel(dir);
  double check_seconds = 0.0;
  for (auto _ : state) {
    {
      kel::Scene scene;
      kel::LoadError error;
      if (!kel::SceneLoader::LoadFile(scene, path, error)) return state.SkipWithError(error.ToString().c_str());
      scene.Frame(kel::Scene::kPhysicsStep);
      scene.End();
    }
    state.PauseTiming();
    const auto begun = std::chrono::steady_clock::now();
    std::vector<kel::LoadError> problems;
    kel::LoadError load_error;
    if (!LevelCheck::CheckFile(path, problems, load_error)) return state.SkipWithError(load_error.ToString().c_str());
    check_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    state.ResumeTiming();
  }
  kel::bench::FigureTime(state, "load_triggers_4000_ms", "ms");
  kel::bench::Figure(state, "check_triggers_4000_ms", 1e3 * check_seconds / static_cast<double>(state.iterations()),
                     "ms");
}
BENCHMARK(BM_LoadTriggers4000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
