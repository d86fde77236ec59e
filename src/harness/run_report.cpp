/*
 * Keeps a running total of spent heap pieces and prints it with the number of paint stamps when
 * the run ends. AfterTicks stores the carried total that AfterLateTicks compares with, so the two
 * have to run in that order within a frame. Stamps are not tracked on the way but read from the
 * paint spheres when asked for. The counter is created at the start only if the scene has a
 * painter, and without it the closing line is left out.
 */
#include "harness/run_report.h"

#include <cstdio>
#include <string>

#include "carrying/zub_heap.h"
#include "harness/game_digest.h"
#include "platform/app/app_extensions.h"
#include "platform/app/options.h"
#include "platform/paint/paint_sphere.h"
#include "platform/paint/paintable_surface.h"
#include "repair/zub_painter.h"

RunReport::RunReport(kel::Scene& scene) : _scene(scene) {
  std::vector<ZUB_Heap*> heaps;
  scene.FindAll<ZUB_Heap>(heaps, true);
  // The heaps are looked up once, so one added to the scene later is not counted.
  for (ZUB_Heap* h : heaps) _heaps.emplace_back(h);
}

int64_t RunReport::Carried() const {
  int64_t n = 0;
  for (const auto& h : _heaps) {
    if (const ZUB_Heap* heap = h.Get()) n += heap->CountPieces();
  }
  return n;
}

void RunReport::AfterTicks(float) { _before_late = Carried(); }

void RunReport::AfterLateTicks(float) {
  const int64_t after = Carried();
  // Only a net fall over all heaps adds up: 10 pieces before and 7 after add 3, while a rise adds
  // nothing and leaves earlier spending untouched.
  if (after < _before_late) _spent += _before_late - after;
}

int64_t RunReport::Stamps() const {
  std::vector<kel::PaintSphere*> spheres;
  _scene.FindAll<kel::PaintSphere>(spheres, true);
  int64_t n = 0;
  for (const kel::PaintSphere* s : spheres) n += s->StampCount();
  return n;
}

namespace {

// One line per paint texture of the scene: where it is, its size and an FNV-1a hash of its texels.
void PrintPaintDigests(const kel::Scene& scene) {
  std::vector<kel::PaintableSurface*> surfaces;
  scene.FindAll<kel::PaintableSurface>(surfaces, true);
  for (kel::PaintableSurface* s : surfaces) {
    std::fprintf(stderr, "keldron: paint %s %dx%d %016llx\n", devtools::PathOf(s->Owner()).c_str(), s->Width(),
                 s->Height(), static_cast<unsigned long long>(devtools::PaintHash(*s)));
  }
}

}  // namespace

namespace run_report {

void Install(kel::AppExtensions& app) {
  app.DeclareFlag("--paint-digest", "print a hash of every paint texture at the end of the run");
  app.on_start.push_back([](kel::Scene& scene, const kel::AppOptions&) {
    if (scene.FindFirst<ZUB_Painter>()) scene.System<RunReport>();
  });
  app.on_end.push_back([](kel::Scene& scene, const kel::AppOptions& options) {
    if (options.Has("--paint-digest")) PrintPaintDigests(scene);
    if (const RunReport* report = scene.FindSystem<RunReport>()) {
      std::fprintf(stderr, "keldron: spent %lld pieces and painted %lld stamps\n",
                   static_cast<long long>(report->PiecesSpent()), static_cast<long long>(report->Stamps()));
    }
    return true;
  });
}

}  // namespace run_report
