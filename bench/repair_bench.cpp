// The union's count of its shown dirt counters, which the painter reads twice per late tick.

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "figures.h"
#include "platform/paint/paint_sphere.h"
#include "platform/scene/scene.h"
#include "repair/zub_block_union.h"
#include "support/repair_rig.h"

namespace {

// A shown union with 16 painted surfaces below it, each a little painted.
void BM_UnionCount16(benchmark::State& state) {
  kel::Scene scene;
  kel::SceneObject* root = scene.CreateObject("Union");
  root->SetActive(false);
  auto* u = root->AddComponent<ZUB_BlockUnion>();
  for (int i = 0; i < 16; ++i) {
    kel::SceneObject* o = scene.CreateObject("Surface " + std::to_string(i), root);
    o->transform().SetPosition(kel::Vec3(static_cast<float>(i) * 5.0f, 0.0f, 0.0f));
    rig::AddPaintedSurface(*o, kel::Vec2(4.0f, 4.0f), 32, 32, 720);
  }
  u->Activate();
  auto* brush = scene.CreateObject("Brush")->AddComponent<kel::PaintSphere>();
  for (int i = 0; i < 16; ++i) brush->Stamp(kel::Vec3(static_cast<float>(i) * 5.0f, 0.0f, 0.0f), kel::Identity());
  int64_t sum = u->GetCount();  // collects once
  const uint64_t allocs = kel::bench::Allocations();
  for (auto _ : state) {
    sum += u->GetCount();
    benchmark::DoNotOptimize(sum);
  }
  kel::bench::FigureTime(state, "union_count_16", "ns");
  kel::bench::Figure(state, "union_count_16_allocations",
                     static_cast<double>(kel::bench::Allocations() - allocs) / static_cast<double>(state.iterations()),
                     "per call");
}
BENCHMARK(BM_UnionCount16);

}  // namespace
