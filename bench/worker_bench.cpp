// A whole frame of the worker level while the player's worker drives over the road and paints
// with a loaded heap: input, the driver and view, the painter's metered stamp on 128 x 128
// textures, the brush paying with pieces that fly from the heap, and everything else the level
// runs each frame. The heap is in cheat mode (it keeps its 40 pieces while every spend still
// sends a piece flying) and the stages never complete. The measured frames are the first 1500
// of the drive over the fresh road (after 5 s of warming up), so the road is still being painted
// and paid for throughout.

#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "carrying/zub_heap.h"
#include "carrying/zub_sources.h"
#include "unit/zub_unit.h"
#include "harness/run_report.h"
#include "figures.h"
#include "row_driver.h"
#include "platform/content/scene_loader.h"
#include "platform/input/input_state.h"
#include "platform/scene/scene.h"
#include "repair/zub_dirty.h"
#include "repair/zub_painter.h"

namespace {

void BM_FrameWorkerPainting(benchmark::State& state) {
  kel::Scene scene;
  kel::LoadError error;
  if (!kel::SceneLoader::LoadFile(scene, KELDRON_SOURCE_DIR "/assets/levels/worker.json", error)) {
    state.SkipWithError(error.ToString().c_str());
    return;
  }
  const float dt = 1.0f / 60.0f;
  ZUB_Unit* unit = scene.FindFirst<ZUB_Unit>();
  ZUB_Heap* heap = unit->Owner().GetComponent<ZUB_Heap>();
  heap->SetLevel(2);
  heap->_cheat = true;
  kel::bench::KeepEveryStageDirty(scene);

  // Stand in the source until the heap is full, then go painting.
  scene.Frame(dt);
  scene.System<kel::bench::RowDriver>().FillThenLay(*unit, -9.6f, 5.6f, dt);
  for (int i = 0; i < 300; ++i) scene.Frame(dt);  // warm up: pools, lists and stages settle

  const kel::bench::MeasuredFrames m = kel::bench::RunFrames(state, scene, dt);
  kel::bench::FigureTime(state, "frame_worker_painting", "us");
  kel::bench::Figure(state, "allocs_per_frame_worker", m.allocations_per_frame, "allocations");
  state.counters["pieces_carried"] = heap->CountPieces();
  state.counters["stamps_per_frame"] = m.stamps_per_frame;
}
BENCHMARK(BM_FrameWorkerPainting)->Unit(benchmark::kMicrosecond)->Iterations(1500);

}  // namespace
