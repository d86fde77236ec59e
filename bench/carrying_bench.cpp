// Flying pieces: one frame of a hundred copies in flight towards a brush.

#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "carrying/zub_piece.h"
#include "game/main_installer.h"
#include "core/zub_pull.h"
#include "figures.h"
#include "platform/scene/scene.h"

namespace {

constexpr int kPieces = 100;

void BM_Pieces100(benchmark::State& state) {
  kel::Scene scene;
  kel::SceneObject* staging = scene.CreateObject("staging");
  // The pool and the installer are wired while their parent is inactive, so TEMPLATE,
  // PRECREATED_NUM, ROCK and PARENT are already set when scene.Begin starts the tree.
  staging->SetActive(false);
  auto* installer = scene.CreateObject("Composition", staging)->AddComponent<MainInstaller>();
  kel::SceneObject* pooled = scene.CreateObject("Pooled", staging);
  kel::SceneObject* templates = scene.CreateObject("Templates", staging);
  templates->SetActive(false);
  kel::SceneObject* rock = scene.CreateObject("Rock", templates);
  rock->AddComponent<ZUB_Piece>();
  auto* pool = scene.CreateObject("Rock pool", staging)->AddComponent<ZUB_Pull>();
  pool->TEMPLATE = rock;
  pool->PRECREATED_NUM = kPieces;
  installer->ROCK = pool;
  installer->PARENT = &pooled->transform();
  kel::SceneObject* brush = scene.CreateObject("Brush", staging);
  brush->transform().SetPosition(kel::Vec3(0.0f, 0.5f, 0.0f));
  scene.Begin(*staging);

  std::vector<ZUB_Piece*> pieces;
  for (int i = 0; i < kPieces; ++i) {
    kel::SceneObject* o = pool->Get();
    o->transform().SetParent(&pooled->transform(), true);
    pieces.push_back(o->GetComponent<ZUB_Piece>());
  }
  // A high arc and a short frame keep every piece in the air for the whole run.
  auto launch = [&] {
    for (int i = 0; i < kPieces; ++i) {
      // Starts the pieces on a 10 by 10 grid one unit up: piece 37 begins at (7, 1, 3), while the
      // brush stays at (0, 0.5, 0).
      pieces[static_cast<size_t>(i)]->transform().SetPosition(kel::Vec3(static_cast<float>(i % 10), 1.0f, static_cast<float>(i / 10)));
      pieces[static_cast<size_t>(i)]->StartFall(brush->transform(), 10000.0f, 1.0f);
    }
  };
  launch();
  constexpr float kDt = 1e-4f;
  scene.Frame(kDt);  // first ticks
  // Read after the first frame, so building the pool and the first ticks stay out of the figure.
  // Allocations made by a relaunch inside the loop do count, as PauseTiming stops only the clock.
  const uint64_t allocs = kel::bench::Allocations();
  int64_t frames = 0;
  for (auto _ : state) {
    scene.Frame(kDt);
    // Looks once in 1024 frames, about 0.1 s of scene time at this kDt, to keep the test cheap.
    // The last piece stands for the rest, since they are launched together with the same
    // arguments.
    if ((++frames & 1023) == 0 && !pieces.back()->_flying) {
      state.PauseTiming();
      launch();
      state.ResumeTiming();
    }
  }
  benchmark::DoNotOptimize(pieces.back()->_time_to_fly);
  kel::bench::FigureTime(state, "pieces_100", "us");
  kel::bench::Figure(state, "pieces_100_allocations",
                     static_cast<double>(kel::bench::Allocations() - allocs) / static_cast<double>(state.iterations()),
                     "per frame");
}
BENCHMARK(BM_Pieces100);

}  // namespace
