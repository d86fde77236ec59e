// Painting kit figures: one stamp plus a count read on textures of 256, 512 and 1024 texels a
// side, a full recount of the 1024 texture, and the two compared in one run. The stamps are hard,
// opaque and at full strength (every texel in reach becomes the brush colour); one more figure
// takes a soft, half-strength brush that mixes with what is there.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "figures.h"
#include "platform/paint/change_counter.h"
#include "platform/paint/paint_sphere.h"
#include "platform/paint/paintable_surface.h"
#include "platform/mesh/mesh.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace {

constexpr float kSurfaceSize = 10.0f;  // world units a side

// A 10 x 10 road plane with a texture of `texels` a side and a counter, and a brush whose radius
// is 5% of the surface's width.
struct PaintRig {
  kel::Scene scene;
  kel::PaintableSurface* surface = nullptr;
  kel::ChangeCounter* counter = nullptr;
  kel::PaintSphere* brush = nullptr;
  uint32_t rng = 12345;
  int32_t stamps = 0;

  explicit PaintRig(int32_t texels) {
    kel::SceneObject* road = scene.CreateObject("Road");
    road->AddComponent<kel::MeshHolder>()->SetSharedMesh(kel::Mesh::Plane(kSurfaceSize, kSurfaceSize, 4, 4, false));
    surface = road->AddComponent<kel::PaintableSurface>();
    surface->width = surface->height = texels;
    surface->Build();
    counter = road->AddComponent<kel::ChangeCounter>();
    brush = scene.CreateObject("Brush")->AddComponent<kel::PaintSphere>();
    brush->radius = 0.05f * kSurfaceSize;
    brush->blending = kel::PaintBlend::replace;
    benchmark::DoNotOptimize(counter->Count());
  }

  float Next() {
    rng = rng * 1664525u + 1013904223u;
    return static_cast<float>(rng >> 8) / 16777216.0f;
  }

  // A stamp at a fresh point in a colour that differs from the last, so the texture keeps changing.
  int32_t StampAndCount() {
    const float half = 0.45f * kSurfaceSize;
    const kel::Vec3 at(-half + 2.0f * half * Next(), 0.0f, -half + 2.0f * half * Next());
    const float shade = static_cast<float>(++stamps % 4) / 4.0f;
    brush->color = {shade, 1.0f - shade, 0.5f, 1.0f};
    brush->Stamp(at, kel::Identity());
    return counter->Count();
  }
};

void PaintStamp(benchmark::State& state, int32_t texels) {
  PaintRig rig(texels);
  for (int i = 0; i < 64; ++i) rig.StampAndCount();  // warm the texture and caches
  for (auto _ : state) benchmark::DoNotOptimize(rig.StampAndCount());
  kel::bench::FigureTime(state, "paint_stamp_" + std::to_string(texels), "us");
}

void BM_PaintStamp256(benchmark::State& state) { PaintStamp(state, 256); }
void BM_PaintStamp512(benchmark::State& state) { PaintStamp(state, 512); }
void BM_PaintStamp1024(benchmark::State& state) { PaintStamp(state, 1024); }

// A soft brush at partial strength: texels mix with their colour, and the rim fades texel by texel.
void BM_PaintStampSoft1024(benchmark::State& state) {
  PaintRig rig(1024);
  rig.brush->blending = kel::PaintBlend::normal;
  rig.brush->opacity = 0.6f;
  rig.brush->hardness = 0.8f;
  for (int i = 0; i < 64; ++i) rig.StampAndCount();
  for (auto _ : state) benchmark::DoNotOptimize(rig.StampAndCount());
  kel::bench::FigureTime(state, "paint_stamp_soft_1024", "us");
}

void BM_PaintFullRecount1024(benchmark::State& state) {
  PaintRig rig(1024);
  for (int i = 0; i < 200; ++i) rig.StampAndCount();
  for (auto _ : state) benchmark::DoNotOptimize(rig.counter->Recount());
  kel::bench::FigureTime(state, "paint_full_recount_1024", "us");
}

// Both measured on the same texture in one run: recount time over stamp time.
void BM_PaintRatio1024(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  PaintRig rig(1024);
  for (int i = 0; i < 64; ++i) rig.StampAndCount();
  constexpr int kStampsPerRound = 64;
  double stamp_seconds = 0.0, recount_seconds = 0.0;
  int64_t stamps = 0, recounts = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kStampsPerRound; ++i) benchmark::DoNotOptimize(rig.StampAndCount());
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(rig.counter->Recount());
    const auto t2 = Clock::now();
    stamp_seconds += std::chrono::duration<double>(t1 - t0).count();
    recount_seconds += std::chrono::duration<double>(t2 - t1).count();
    stamps += kStampsPerRound;
    ++recounts;
  }
  if (stamps > 0 && recounts > 0 && stamp_seconds > 0.0) {
    const double ratio = (recount_seconds / static_cast<double>(recounts)) / (stamp_seconds / static_cast<double>(stamps));
    kel::bench::Figure(state, "paint_ratio_1024", ratio, "x");
  }
}

BENCHMARK(BM_PaintStamp256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintStamp512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintStamp1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintStampSoft1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintFullRecount1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintRatio1024)->Unit(benchmark::kMicrosecond);

}  // namespace
