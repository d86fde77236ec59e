#pragma once
// A finger for whole-level benchmarks: drags the player's worker back and forth in rows across
// a stretch of road, for ever, through the same input state a real finger fills.

#include <vector>

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "carrying/zub_heap.h"
#include "carrying/zub_sources.h"
#include "unit/zub_unit.h"
#include "harness/run_report.h"
#include "economy/zub_gui.h"
#include "repair/zub_dirty.h"
#include "platform/input/input_state.h"
#include "platform/physics/character_mover.h"
#include "platform/scene/scene.h"

namespace kel::bench {

/// Stages that never complete: a benchmark's road stays dirty however long it paints.
inline void KeepEveryStageDirty(Scene& scene) {
  std::vector<ZUB_Dirty*> dirts;
  scene.FindAll<ZUB_Dirty>(dirts, true);
  for (ZUB_Dirty* d : dirts) d->MAX = 1 << 30;
}

/// Buys both helper bots on the level's display and gives every heap (the bots' too) pieces that
/// never run out; false when the level has no display with a storage.
inline bool HireBotsWithEndlessHeaps(Scene& scene) {
  ZUB_GUI* gui = scene.FindFirst<ZUB_GUI>();
  ZUB_Storage* storage = gui ? gui->_storage.Get() : nullptr;
  if (!storage) return false;
  storage->MONEY(ZUB_GUI::kBot1Price + ZUB_GUI::kBot2Price);
  gui->OnBuyBot1();
  gui->OnBuyBot2();
  std::vector<ZUB_Heap*> heaps;
  scene.FindAll<ZUB_Heap>(heaps, true);
  for (ZUB_Heap* h : heaps) h->_cheat = true;
  return true;
}

class RowDriver : public SceneSystem {
 public:
  explicit RowDriver(Scene& scene) : _scene(scene) {}

  /// Five rows along z from -half_width to half_width, the first at x = first_x, 0.9 apart.
  void Lay(Ref<ZUB_Unit> driven, float first_x, float half_width) {
    unit = driven;
    _points.clear();
    for (int row = 0; row < 5; ++row) {
      const float x = first_x + 0.9f * static_cast<float>(row);
      _points.emplace_back(x, 0.0f, row % 2 == 0 ? -half_width : half_width);
      _points.emplace_back(x, 0.0f, row % 2 == 0 ? half_width : -half_width);
    }
  }

  /// Stands the worker in the level's material source until its heap is full (at most 120
  /// frames of `dt`), then puts it at the start of the first row and lays the rows.
  void FillThenLay(ZUB_Unit& driven, float first_x, float half_width, float dt) {
    ZUB_Heap* heap = driven.Owner().GetComponent<ZUB_Heap>();
    Place(driven, _scene.FindFirst<ZUB_Sources>()->transform().Position());
    for (int i = 0; i < 120 && heap->CountPieces() < heap->MaxPieces(); ++i) _scene.Frame(dt);
    Place(driven, Vec3(first_x, 0.0f, -half_width));
    Lay(&driven, first_x, half_width);
  }

  void FeedInput(float) override {
    InputState& in = _scene.System<InputState>();
    in.BeginFrame();
    if (!unit || _points.empty()) return;
    const Vec3 at = unit->transform().Position();
    Vec3 goal = _points[_next];
    if (glm::length(Vec2(goal.x - at.x, goal.z - at.z)) < 0.9f) {
      _next = (_next + 1) % _points.size();
      goal = _points[_next];
    }
    Vec2 d(goal.x - at.x, goal.z - at.z);
    d /= glm::length(d);
    const Vec2 finger(270.0f + 150.0f * d.y, 480.0f - 150.0f * d.x);
    if (!_down) {
      in.TouchDown(0, Vec2(270.0f, 480.0f));
      _down = true;
    } else {
      in.TouchMove(0, finger);
    }
  }

  Ref<ZUB_Unit> unit;

 private:
  static void Place(ZUB_Unit& driven, const Vec3& at) {
    auto* mover = driven.Owner().GetComponent<CharacterMover>();
    mover->SetEnabled(false);
    driven.transform().SetPosition(at);
    mover->SetEnabled(true);
  }

  Scene& _scene;
  std::vector<Vec3> _points;
  size_t _next = 0;
  bool _down = false;
};

/// What the benchmark's own frames did.
struct MeasuredFrames {
  int64_t frames = 0;
  double allocations_per_frame = 0;
  double stamps_per_frame = 0;
};

/// Runs one scene frame of `dt` per benchmark iteration, counting heap allocations and stamps.
inline MeasuredFrames RunFrames(benchmark::State& state, Scene& scene, float dt) {
  RunReport& report = scene.System<RunReport>();
  const int64_t stamps = report.Stamps();
  const uint64_t allocs = Allocations();
  MeasuredFrames m;
  for (auto _ : state) {
    scene.Frame(dt);
    ++m.frames;
  }
  const double frames = static_cast<double>(m.frames);
  m.allocations_per_frame = static_cast<double>(Allocations() - allocs) / frames;
  m.stamps_per_frame = static_cast<double>(report.Stamps() - stamps) / frames;
  return m;
}

}  // namespace kel::bench
