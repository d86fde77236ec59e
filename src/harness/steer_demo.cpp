/*
 * Plays a worker level by itself, turning the state of the level into one finger position, or
 * none, per frame. FeedInput asks Decide for that position and passes it to the finger, which also
 * holds the recorded replay. Decide is a state machine over filling, painting, visiting the rock
 * station and resting after the win; PlanRows gives it the points to paint along. The constructor
 * must find the worker's parts first, or the run stops with a problem text.
 */
#include "harness/steer_demo.h"

#include <cmath>
#include <cstdio>

#include "carrying/zub_heap.h"
#include "carrying/zub_sources.h"
#include "unit/zub_stack.h"
#include "unit/zub_unit.h"
#include "harness/pilot_end.h"
#include "harness/pilot_rows.h"
#include "platform/app/app_extensions.h"
#include "platform/app/options.h"
#include "platform/input/input_state.h"
#include "platform/paint/paintable_surface.h"
#include "repair/zub_dirty.h"
#include "repair/zub_painter.h"
#include "repair/zub_repair.h"
#include "worker/zub_animation.h"

namespace steer {
namespace {

constexpr float kArrive = 0.9f;   // a row point counts as reached this close
constexpr float kRowGap = 0.9f;   // between painting rows; the brushes paint 1.2 to 1.5 wide
constexpr float kOverrun = 0.9f;  // rows run this far past the surfaces, room to turn
}  // namespace

DemoPilot::DemoPilot(kel::Scene& scene) : _scene(scene) {
  _unit = scene.FindFirst<ZUB_Unit>();
  if (ZUB_Unit* unit = _unit.Get()) {
    _view = unit->_view;
    _heap = unit->Owner().GetComponent<ZUB_Heap>();
  }
  _painter = scene.FindFirst<ZUB_Painter>();
  _repair = scene.FindFirst<ZUB_Repair>();
  std::vector<ZUB_Stack*> stacks;
  scene.FindAll<ZUB_Stack>(stacks, true);
  for (ZUB_Stack* s : stacks) {
    if (s->BRUSH_TYPE == ZUB_BrushType::rock && s->Owner().ActiveSelf()) _rock_station = s;
  }
  if (ZUB_Sources* source = scene.FindFirst<ZUB_Sources>()) _source = source->transform().Position();
  // Decide uses these five without a check; FeedInput calls it only while _problem is empty.
  if (!_unit || !_view || !_heap || !_painter || !_repair) _problem = "the level has no worker with a heap and painter";
}

void DemoPilot::FeedInput(float) {
  kel::InputState& in = _scene.System<kel::InputState>();
  in.BeginFrame();
  // Decide can finish the run in this very call, so the stop test comes after it. Drag is called
  // every frame, with no point when the finger should be up.
  const std::optional<kel::Vec2> finger = _problem.empty() && !_finished ? Decide() : std::nullopt;
  if (!_problem.empty() || _finished) _scene.RequestStop();
  _finger.Drag(in, finger);
}

std::optional<kel::Vec2> DemoPilot::DriveTo(const kel::Vec3& goal) const {
  return devtools::PilotFinger::Steer(_unit->transform().Position(), goal);
}

void DemoPilot::PlanRows() {
  _rows.clear();
  _next_row = 0;
  const auto boxes = devtools::DirtyBoxes(*_repair);
  if (boxes.empty()) return;
  // The corners start inside out so that the first box replaces both.
  kel::Vec3 lo(1e9f), hi(-1e9f);
  for (const auto& [a, b] : boxes) {
    lo = glm::min(lo, a);
    hi = glm::max(hi, b);
  }
  // Rows across the road (along z) over all of them, one after the other along x, back and forth;
  // every other pass shifted by half a row.
  const float shift = (_pass % 2 == 1) ? kRowGap * 0.5f : 0.0f;
  devtools::AddRows(_rows, lo, hi, 0.3f + shift, kRowGap, kOverrun, false, true);
  ++_pass;
}

std::optional<kel::Vec2> DemoPilot::Decide() {
  const kel::Vec3 at = _unit->transform().Position();
  const auto near = [&](const kel::Vec3& p, float r) {
    // Height is ignored: only the distance along the ground counts.
    return glm::length(kel::Vec2(p.x - at.x, p.z - at.z)) < r;
  };
  if (_phase != Phase::won && !_repair->GetCurrentBlocks()) _phase = Phase::won;
  const int brush = static_cast<int>(_painter->NeedBrush());
  // This must come before _last_brush is overwritten below. The flag outlives the frame: when the
  // brush changes during a fill, the station visit waits until the heap is full.
  if (_last_brush == static_cast<int>(ZUB_BrushType::rock) && brush == static_cast<int>(ZUB_BrushType::asphalt))
    _visit_station = _rock_station.Get() != nullptr;
  if (brush != _last_brush) {
    _last_brush = brush;
    // An empty list makes the paint phase plan anew, whatever _next_row still holds.
    _rows.clear();
    _pass = 0;
    if (_visit_station && _phase == Phase::paint) _phase = Phase::station;
  }

  switch (_phase) {
    case Phase::won:
      if (++_won_frames >= kFramesAfterWin) _finished = true;
      return std::nullopt;
    case Phase::station:
      if (near(_rock_station->Owner().transform().Position(), 0.8f)) {
        _visit_station = false;
        // Fill comes next, not paint: a full heap passes through it in one frame, and a partly
        // used one is topped up first.
        _phase = Phase::fill;
        return std::nullopt;
      }
      return DriveTo(_rock_station->Owner().transform().Position());
    case Phase::fill:
      if (_heap->CountPieces() >= _heap->MaxPieces()) {
        _phase = _visit_station ? Phase::station : Phase::paint;
        return std::nullopt;
      }
      if (near(_source, 0.6f)) return std::nullopt;  // stand in the pile while the heap fills
      return DriveTo(_source);
    case Phase::paint:
      if (_heap->CountPieces() == 0) {
        _phase = Phase::fill;
        return DriveTo(_source);
      }
      if (_view->IsBusy()) return _finger.Held();
      if (_next_row >= _rows.size()) PlanRows();
      if (_rows.empty()) return std::nullopt;  // the union is changing stages
      if (near(_rows[_next_row], kArrive)) ++_next_row;
      // Reaching the last point ends the pass, so rows are planned again from what is still dirty.
      // With nothing dirty the list is empty and must not be indexed below.
      if (_next_row >= _rows.size()) PlanRows();
      if (_rows.empty()) return std::nullopt;
      return DriveTo(_rows[_next_row]);
  }
  return std::nullopt;
}

void Install(kel::AppExtensions& app) {
  app.DeclareFlag("--steer-demo", "play a worker level with a scripted player and print its replay");
  app.on_start.push_back([](kel::Scene& scene, const kel::AppOptions& options) {
    // A replay feeds the input itself; the pilot would fight it.
    if (options.Has("--steer-demo") && options.replay.empty()) scene.System<DemoPilot>();
  });
  app.on_end.push_back([](kel::Scene& scene, const kel::AppOptions& options) {
    if (!options.Has("--steer-demo")) return true;
    return devtools::FinishPilotRun<DemoPilot>(scene, "--steer-demo");
  });
}

}  // namespace steer
