// Physics: one fixed step (the movers' moves, then colliders brought up to date, candidate pairs,
// exact trigger tests and their calls) at the demo level's size and at a large one; ray casts.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "alloc_counter.h"
#include "figures.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"

namespace {

using kel::Vec3;

/// Counts trigger calls, so the dispatch is part of the measure.
class Counter : public kel::Component {
 public:
  // One total for enter, stay and exit. The component sits on zones and movers alike, so both
  // sides of a contact can add to it.
  int64_t calls = 0;
  void OnTriggerEnter(kel::Collider&) override { ++calls; }
  void OnTriggerStay(kel::Collider&) override { ++calls; }
  void OnTriggerExit(kel::Collider&) override { ++calls; }
};

/// Static boxes on a grid (ground tiles and posts), trigger zones among them, and movers that
/// walk circles through the zones.
struct Level {
  kel::Scene scene;
  std::vector<kel::CharacterMover*> movers;
  float t = 0.0f;

  // Lays the statics out on the smallest square grid that holds them, in cells of 4 units: 40
  // statics give a side of 7 and an extent of 28, and 200 give 15 and 60. Zones and movers are
  // placed from that extent, so they stay over the grid as it grows.
  Level(int statics, int triggers, int mover_count) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(statics))));
    for (int i = 0; i < statics; ++i) {
      kel::SceneObject* o = scene.CreateObject("Static");
      const float x = static_cast<float>(i % side) * 4.0f, z = static_cast<float>(i / side) * 4.0f;
      // Every third static is a post, so 40 statics make 14 posts and 26 tiles. A tile's top is at
      // y = 0; a post is 2 high and centred at 1, so it stands on that level, shifted by 2 to the
      // corner of its cell.
      const bool post = i % 3 == 0;
      o->transform().SetPosition(post ? Vec3(x + 2, 1, z + 2) : Vec3(x, -0.5f, z));
      auto* box = o->AddComponent<kel::BoxCollider>();
      box->size = post ? Vec3(0.5f, 2, 0.5f) : Vec3(4, 1, 4);
      box->Refresh();
    }
    const float extent = static_cast<float>(side) * 4.0f;
    for (int i = 0; i < triggers; ++i) {
      kel::SceneObject* o = scene.CreateObject("Zone");
      // The angle advances by 2.399 radians per zone around a circle of 0.3 of the extent: radius
      // 8.4 about (14, 14) for 40 statics.
      const float a = static_cast<float>(i) * 2.399f;
      o->transform().SetPosition(Vec3(extent * 0.5f + std::cos(a) * extent * 0.3f, 1,
                                      extent * 0.5f + std::sin(a) * extent * 0.3f));
      auto* box = o->AddComponent<kel::BoxCollider>();
      box->size = Vec3(2, 2, 2);
      box->SetIsTrigger(true);
      o->AddComponent<Counter>();
    }
    for (int i = 0; i < mover_count; ++i) {
      kel::SceneObject* o = scene.CreateObject("Mover");
      o->transform().SetPosition(Vec3(extent * 0.5f + static_cast<float>(i), 1.02f, extent * 0.5f));
      movers.push_back(o->AddComponent<kel::CharacterMover>());
      o->AddComponent<Counter>();
    }
    // A full scene frame runs once before Step starts to drive the physics system on its own.
    scene.Frame(kel::Scene::kPhysicsStep);
  }

  // Moves are handed to the movers before the physics step that follows them. Each heading turns
  // at 0.7 radians per second and is offset by 1 radian per mover, so they do not walk in unison,
  // and the -0.2 keeps pressing them down towards the ground.
  void Step() {
    t += kel::Scene::kPhysicsStep;
    for (size_t i = 0; i < movers.size(); ++i) {
      const float a = t * 0.7f + static_cast<float>(i);
      movers[i]->Move(Vec3(std::cos(a) * 0.1f, -0.2f, std::sin(a) * 0.1f));
    }
    scene.System<kel::Physics>().PhysicsStep(kel::Scene::kPhysicsStep);
  }
};

// The allocation count is read after the 200 untimed steps, so it is divided by the timed
// iterations alone.
void RunStep(benchmark::State& state, int statics, int triggers, int movers, const char* name) {
  Level level(statics, triggers, movers);
  for (int i = 0; i < 200; ++i) level.Step();  // past the first contacts and pool growth
  const uint64_t allocations = kel::bench::Allocations();
  for (auto _ : state) level.Step();
  kel::bench::FigureTime(state, name, "us");
  kel::bench::Figure(state, std::string(name) + "_allocations",
                     static_cast<double>(kel::bench::Allocations() - allocations) /
                         static_cast<double>(state.iterations()),
                     "per step");
}

void BM_PhysicsStepDemo(benchmark::State& state) { RunStep(state, 40, 12, 3, "physics_step_demo"); }
BENCHMARK(BM_PhysicsStepDemo);

void BM_PhysicsStepLarge(benchmark::State& state) { RunStep(state, 200, 50, 10, "physics_step_large"); }
BENCHMARK(BM_PhysicsStepLarge);

void BM_RayClosest(benchmark::State& state) {
  Level level(40, 12, 3);
  kel::Physics& physics = level.scene.System<kel::Physics>();
  kel::RaycastHit hit;
  int n = 0;
  for (auto _ : state) {
    // Cycles through 97 start points, x from 0 to 24 and z from 0 to 16.8, all inside the 28-unit
    // extent, so the rays meet different parts of the level.
    const float x = static_cast<float>(n++ % 97) * 0.25f;
    benchmark::DoNotOptimize(physics.Raycast(Vec3(x, 10, x * 0.7f), Vec3(0, -1, 0), hit));
  }
  kel::bench::FigureTime(state, "ray_closest", "ns");
}
BENCHMARK(BM_RayClosest);

void BM_RayAll(benchmark::State& state) {
  Level level(40, 12, 3);
  kel::Physics& physics = level.scene.System<kel::Physics>();
  // Declared outside the loop, so every cast is given the same vector and its storage can be
  // reused.
  std::vector<kel::RaycastHit> hits;
  int n = 0;
  for (auto _ : state) {
    const float x = static_cast<float>(n++ % 97) * 0.25f;
    benchmark::DoNotOptimize(physics.RaycastAll(Vec3(x, 10, x * 0.7f), Vec3(0, -1, 0), hits));
  }
  kel::bench::FigureTime(state, "ray_all", "ns");
}
BENCHMARK(BM_RayAll);

}  // namespace
