/*
 * Paints a level without a player by stamping a sphere over the texels of one dirty surface at a
 * time. The target, stride, cursor and pass are members, so a sweep carries on from one frame to
 * the next. Step picks a new target when the current one is complete, disabled or gone, and
 * AfterLateTicks requests the stop once Step returns false.
 */
#include "devtools/autopaint.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/app/app_extensions.h"
#include "platform/app/options.h"
#include "platform/log/log.h"
#include "platform/paint/paint_sphere.h"
#include "platform/paint/paintable_surface.h"
#include "platform/scene/scene.h"
#include "repair/zub_dirty.h"
#include "repair/zub_repair.h"

namespace autopaint {
namespace {

constexpr float kRadius = 0.45f;

// Texels between two stamps, so that neighbouring stamps overlap.
int32_t StrideFor(const kel::PaintableSurface& surface) {
  kel::Vec3 lo, hi;
  if (!surface.WorldBounds(lo, hi)) return 1;
  // The 1e-3 floor keeps the next line from dividing by zero when the box has no size.
  const float extent = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, 1e-3f});
  // The larger texture side is spread over the longest box side. With 1024 texels over 8 units
  // there are 128 texels per unit, so the stride is floor(0.54 * 128) = 69, a little over one
  // radius.
  const float texels_per_unit = static_cast<float>(std::max(surface.Width(), surface.Height())) / extent;
  return std::max(1, static_cast<int32_t>(std::floor(kRadius * 1.2f * texels_per_unit)));
}

}  // namespace

bool Autopaint::GivenUp(const ZUB_Dirty* d) const {
  for (const auto& g : _given_up) {
    if (g.Get() == d) return true;
  }
  return false;
}

ZUB_Dirty* Autopaint::NextTarget() {
  _scratch.clear();
  _scene->FindAll<ZUB_Dirty>(_scratch);
  for (ZUB_Dirty* d : _scratch) {
    if (d->_complete || !d->IsActiveAndEnabled() || GivenUp(d)) continue;
    // Requiring an enabled surface here is what lets Step fetch it from a new target without a
    // null test.
    const kel::PaintableSurface* surface = d->Owner().GetComponent<kel::PaintableSurface>();
    if (surface && surface->IsActiveAndEnabled()) return d;
  }
  return nullptr;
}

void Autopaint::Start() {
  _started = true;
  kel::SceneObject* o = _scene->CreateObject("Autopaint brush");
  kel::PaintSphere* brush = o->AddComponent<kel::PaintSphere>();
  brush->radius = kRadius;
  brush->color = kel::Color{0.15f, 0.15f, 0.15f, 1.0f};
  _brush = brush;
  if (ZUB_Repair* repair = _scene->FindFirst<ZUB_Repair>()) {
    // The current union is counted apart from BLOCKS: 2 finished, 3 in BLOCKS and a current one
    // make 6.
    const size_t total = static_cast<size_t>(std::max(repair->_progress, 0)) + repair->BLOCKS.size() +
                         (repair->GetCurrentBlocks() ? 1u : 0u);
    kel::log::Info("autopaint: " + std::to_string(repair->_progress) + " union(s) restored as finished, " +
                   std::to_string(total) + " in the level");
  }
}

void Autopaint::AfterLateTicks(float /*dt*/) {
  if (_stopped) return;
  if (!Step()) {
    _stopped = true;
    _scene->RequestStop();
  }
}

bool Autopaint::Step() {
  if (!_started) Start();
  ZUB_Repair* repair = _scene->FindFirst<ZUB_Repair>();
  if (!repair) {
    kel::log::Warning("autopaint: the level has no repair level; nothing to paint");
    return false;
  }
  if (!repair->GetCurrentBlocks()) {
    if (!_reported) {
      _reported = true;
      kel::log::Info("autopaint: no union left to repair after " + std::to_string(_stamps) + " stamps");
    }
    // With a limit of 5, four of these frames return true and the fifth returns false, which ends
    // the run.
    return ++_idle_frames < kFramesAfterDone;
  }
  kel::PaintSphere* brush = _brush.Get();
  if (!brush) return false;
  for (int n = 0; n < kStampsPerFrame; ++n) {
    ZUB_Dirty* target = _target.Get();
    if (!target || target->_complete || !target->IsActiveAndEnabled()) {
      target = NextTarget();
      if (!target) return true;  // nothing shown to paint this frame (a union is changing)
      _target = target;
      _pass = 0;
      _cursor = 0;
      _stride = StrideFor(*target->Owner().GetComponent<kel::PaintableSurface>());
    }
    const kel::PaintableSurface& surface = *target->Owner().GetComponent<kel::PaintableSurface>();
    const int32_t stride = _pass == 0 ? _stride : 1;
    // Rounding up keeps the partial last column. A width of 100 at stride 30 gives 4 columns, at x
    // = 15, 45, 75 and 105, the last clamped to 99 below.
    const int32_t columns = (surface.Width() + stride - 1) / stride;
    const int32_t rows = (surface.Height() + stride - 1) / stride;
    if (_cursor >= columns * rows) {
      // A whole sweep and the counter has not reached its target: once more over every texel,
      // then leave this counter alone.
      _cursor = 0;
      // The first time the cursor runs out, _pass becomes 1 and the sweep restarts with stride 1;
      // the second time, the target is listed as given up so that NextTarget passes over it.
      if (++_pass > 1) {
        kel::log::Warning("autopaint: cannot complete \"" + target->Owner().Name() + "\"");
        _given_up.push_back(target);
        _target = nullptr;
      }
      // Changing pass uses up one of the frame's turns without a stamp.
      continue;
    }
    const int32_t row = _cursor / columns;
    int32_t column = _cursor % columns;
    if (row % 2 == 1) column = columns - 1 - column;  // back and forth
    ++_cursor;
    const int32_t x = std::min(surface.Width() - 1, column * stride + stride / 2);
    const int32_t y = std::min(surface.Height() - 1, row * stride + stride / 2);
    kel::Vec3 point;
    // The cursor has already moved on, so a texel with no surface point costs a turn and is not
    // tried again in this sweep.
    if (!surface.TexelPoint(x, y, point)) continue;
    brush->Stamp(point, kel::Identity());
    ++_stamps;
  }
  return true;
}

void Install(kel::AppExtensions& app) {
  app.DeclareFlag("--autopaint", "paint the whole level with a scripted brush (developer aid)");
  app.on_start.push_back([](kel::Scene& scene, const kel::AppOptions& options) {
    if (options.Has("--autopaint")) scene.System<Autopaint>();
  });
}

}  // namespace autopaint
