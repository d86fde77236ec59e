#pragma once
// A small repair level built in code on the shared game rig (the tests' and the benchmarks' rig):
// unions of blocks whose painted stages are real paintable surfaces (16 texels each, 8 x 2), a
// paint sphere to stamp them, and one log of the signals and events of the level, in the order
// they happen.

#include <sstream>
#include <string>
#include <vector>

#include "core/zub_pull.h"
#include "platform/mesh/mesh.h"
#include "platform/paint/change_counter.h"
#include "platform/paint/paint_sphere.h"
#include "platform/paint/paintable_surface.h"
#include "platform/scene/scene.h"
#include "repair/zub_block.h"
#include "repair/zub_block_union.h"
#include "repair/zub_dirty.h"
#include "repair/zub_repair.h"
#include "repair/zub_stage.h"
#include "support/game_rig.h"

namespace rig {

using test::Log;

constexpr int32_t kTexels = 16;  // per painted stage
constexpr int32_t kMax = 12;     // 75% of them

/// Makes `o` a painted stage: a plane mesh of `size`, a paint texture of `width` x `height`
/// texels, its change counter and a dirt counter that completes at `max` changed texels.
inline ZUB_Dirty* AddPaintedSurface(kel::SceneObject& o, kel::Vec2 size, int32_t width, int32_t height, int32_t max) {
  auto* mesh = o.AddComponent<kel::MeshHolder>();
  mesh->mesh.shape = "plane";
  mesh->mesh.size = {size.x, size.y};
  auto* surface = o.AddComponent<kel::PaintableSurface>();
  surface->width = width;
  surface->height = height;
  o.AddComponent<kel::ChangeCounter>();
  auto* d = o.AddComponent<ZUB_Dirty>();
  d->MAX = max;
  return d;
}

/// The repair level: its signals ("level" lines carry the saved PROGRESS as it stands when the
/// signal goes out) and the events of its unions, blocks and stages all go into `log`.
struct Rig : test::GameRig {
  ZUB_Repair* repair;
  kel::PaintSphere* brush;
  kel::SceneObject* win;
  float next_x = 0.0f;

  Rig() {
    LogSignals(test::SignalLog::kStage | test::SignalLog::kBlock | test::SignalLog::kLevel)->level_note = [this] {
      return " PROGRESS=" + std::to_string(storage->Load("PROGRESS"));
    };
    repair = Object("Repair")->AddComponent<ZUB_Repair>();
    brush = Object("Brush")->AddComponent<kel::PaintSphere>();
    win = Object("Win");
    win->SetActive(false);
    repair->WIN_OPEN.push_back(win);
    installer->REPAIR = repair;
  }

  /// Sets the saved PROGRESS before the level loads.
  void SaveProgress(int32_t value) { store.Set("ZUB_KELDRON_7__PROGRESS", value); }
  int32_t SavedProgress() const { return store.Get("ZUB_KELDRON_7__PROGRESS", -1); }

  /// A hidden union under the repair level's object (so that it exists when the level wakes),
  /// appended to the level's list unless `in_level` is false; its completion is logged.
  ZUB_BlockUnion* AddUnion(const std::string& name, bool in_level = true) {
    kel::SceneObject* o = scene.CreateObject(name, &repair->Owner());
    o->SetActive(false);
    auto* u = o->AddComponent<ZUB_BlockUnion>();
    if (in_level) repair->BLOCKS.push_back(u);
    Note(u->EVT_BLOCK_UNION_COMPLETE, name + " complete");
    return u;
  }

  /// A block under `u` with the chain of stages `chain` ("rock asphalt", "rock final": painted
  /// stages by brush type, "final" a last stage without a dirt counter), a clear-finish stage,
  /// one point, a display object and a lines object. Blocks stand 10 units apart.
  ZUB_Block* AddBlock(ZUB_BlockUnion* u, const std::string& name, const std::string& chain) {
    kel::SceneObject* o = scene.CreateObject(name, &u->Owner());
    o->transform().SetPosition(kel::Vec3(next_x, 0.0f, 0.0f));
    next_x += 10.0f;
    auto* b = o->AddComponent<ZUB_Block>();
    scene.CreateObject("Gui", o)->AddComponent<ZUB_BlockGui>();
    scene.CreateObject("Lines", o)->AddComponent<ZUB_BlockLines>();
    b->POINTS.push_back(scene.CreateObject("Point", o)->AddComponent<ZUB_PullItemObserver>());
    std::istringstream words(chain);
    ZUB_Stage* last = nullptr;
    for (std::string word; words >> word;) {
      ZUB_Stage* s = AddStage(o, name + "." + word, word);
      if (last) last->NEXT = s;
      else b->START_STAGE = s;
      b->STAGES.push_back(s);
      last = s;
    }
    ZUB_Stage* clear = AddStage(o, name + ".clear", "final");
    b->CLEAR_FINISH = clear;
    b->STAGES.push_back(clear);
    Note(b->EVT_BLOCK_READY, name + " ready");
    Note(b->EVT_BLOCK_COMPLETE, name + " complete");
    return b;
  }

  /// A hidden stage object; painted stages carry the surface, its change counter and a dirt counter.
  ZUB_Stage* AddStage(kel::SceneObject* block, const std::string& name, const std::string& kind) {
    kel::SceneObject* o = scene.CreateObject(name, block);
    o->SetActive(false);
    auto* s = o->AddComponent<ZUB_Stage>();
    if (kind == "final") {
      s->BRUSH_FOR_ME = ZUB_BrushType::none;
      return s;
    }
    s->BRUSH_FOR_ME = kind == "rock" ? ZUB_BrushType::rock : ZUB_BrushType::asphalt;
    ZUB_Dirty* d = AddPaintedSurface(*o, kel::Vec2(1.0f, 0.25f), 8, 2, kMax);
    Note(d->EVT_DIRTY_ENABLE, name + " enable");
    Note(d->EVT_DIRTY_DISABLE, name + " disable");
    Note(d->EVT_DIRTY_COMPLETE, name + " complete");
    return s;
  }

  /// Composes and starts the level (bindings, injection, wake and enable), then clears the log.
  void Begin(bool keep_log = false) {
    Compose();
    if (!keep_log) log.clear();
  }

  /// Paints the whole surface of a stage object, named by its path from the top ("U/A/A.rock").
  void PaintAll(const std::string& path) {
    brush->radius = 1.0f;
    brush->Stamp(At(path), kel::Identity());
  }
  /// Paints the left half of it: 8 of its 16 texels.
  void PaintHalf(const std::string& path) {
    brush->radius = 0.45f;
    brush->Stamp(At(path) - kel::Vec3(0.5f, 0.0f, 0.0f), kel::Identity());
  }
  kel::Vec3 At(const std::string& path) { return Find(path)->transform().Position(); }
  /// An object by its path below the repair level's object ("U/A/Lines"), else from the top.
  kel::SceneObject* Find(const std::string& path) const {
    kel::SceneObject* o = scene.Find("Repair/" + path);
    return o ? o : scene.Find(path);
  }

  /// The log without the recorders' tick and first-tick lines.
  Log Events() const {
    Log out = log;
    std::erase_if(out, [](const std::string& s) { return s.ends_with(".tick") || s.ends_with(".first"); });
    return out;
  }

};

}  // namespace rig
