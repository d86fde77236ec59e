// Navigation: one frame's step of the agents (targets, the crowd's update, placing the objects)
// with 2 and with 50 agents walking between points of a 40 x 40 ground with obstacles.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "figures.h"
#include "platform/math/random.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_obstacle.h"
#include "platform/navigation/nav_walkable.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/scene.h"

namespace {

using kel::Vec3;

// Calls Navigation's AfterTicks directly instead of running whole scene frames, so the figure
// holds the navigation step and little else.
void RunAgents(benchmark::State& state, int count, const char* name) {
  kel::Scene scene;
  kel::SceneObject* ground = scene.CreateObject("Ground");
  // The box is 1 high and centred at -0.5, which puts its top at y = 0, the height the agents
  // start at.
  ground->transform().SetPosition(Vec3(0, -0.5f, 0));
  ground->AddComponent<kel::BoxCollider>()->size = Vec3(40, 1, 40);
  ground->AddComponent<kel::NavWalkable>();
  for (int i = 0; i < 8; ++i) {
    kel::SceneObject* o = scene.CreateObject("Block");
    // Blocks stand 4 apart from x = -14 to 14, alternating between z = -6 and 6. Each is 8 deep,
    // so it covers z from -10 to -2 or from 2 to 10 and paths have to bend around it.
    o->transform().SetPosition(Vec3(-14.0f + 4.0f * static_cast<float>(i), 1, (i % 2 ? 6.0f : -6.0f)));
    o->AddComponent<kel::BoxCollider>()->size = Vec3(2, 2, 8);
    o->AddComponent<kel::NavObstacle>();
  }
  // A fixed seed repeats the same start points on every run. The range of 18 keeps them 2 units
  // inside the ground's edge at 20.
  kel::Random random(7);
  std::vector<kel::NavAgent*> agents;
  for (int i = 0; i < count; ++i) {
    kel::SceneObject* o = scene.CreateObject("Agent");
    o->transform().SetPosition(Vec3(random.Range(-18.0f, 18.0f), 0, random.Range(-18.0f, 18.0f)));
    agents.push_back(o->AddComponent<kel::NavAgent>());
  }
  kel::Navigation& nav = scene.System<kel::Navigation>();
  nav.AfterTicks(1 / 60.f);  // builds the mesh and places the agents
  // Gives a new target only to agents without a path or within 1 unit of the end; the others keep
  // walking.
  auto retarget = [&] {
    for (kel::NavAgent* a : agents) {
      if (!a->HasPath() || a->RemainingDistance() < 1.0f)
        a->SetDestination(Vec3(random.Range(-18.0f, 18.0f), 0, random.Range(-18.0f, 18.0f)));
    }
  };
  // One simulated second, untimed, gets the agents moving before the measure starts.
  for (int i = 0; i < 60; ++i) {
    retarget();
    nav.AfterTicks(1 / 60.f);
  }
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 30 == 0) retarget();  // arrivals pick new points, as bots do
    nav.AfterTicks(1 / 60.f);
  }
  kel::bench::FigureTime(state, name, "us");
}

void BM_NavStep2(benchmark::State& state) { RunAgents(state, 2, "nav_step_2"); }
BENCHMARK(BM_NavStep2);

void BM_NavStep50(benchmark::State& state) { RunAgents(state, 50, "nav_step_50"); }
BENCHMARK(BM_NavStep50);

}  // namespace
