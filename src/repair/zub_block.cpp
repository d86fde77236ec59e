/*
 * Runs one road block through its repair stages and tells the rest of the game about it by signals
 * and events. FirstTick shows the start stage; when a stage completes, the block hides its points,
 * raises EVT_BLOCK_READY and waits until NextStage is called. OnStagesFinished ends the normal
 * course, while Finish jumps straight to the finished look. Both set `_complete`, which keeps a
 * later OnEnable or FirstTick from starting the work again.
 */
#include "repair/zub_block.h"

#include "platform/compose/container.h"
#include "platform/scene/scene.h"
#include "platform/scene/registry.h"

namespace {

void SetShown(const kel::Ref<kel::SceneObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

// The signal trace names a block by its object.
std::string Describe(const ZUB_SignalBlock& s) {
  // The reference may be empty, and the trace then says "none".
  const ZUB_Block* target = s.BLOCK.Get();
  const std::string block = target ? "\"" + target->Owner().Name() + "\"" : "none";
  return "BLOCK=" + block + " TYPE=" + ToString(s.TYPE);
}

void ZUB_Block::Inject(kel::Container& c) { _signal = c.Resolve<kel::SignalBus>(this); }

bool ZUB_Block::CheckSettings(std::string& error) {
  if (!Owner().GetComponentInChildren<ZUB_BlockLines>()) {
    error = "a ZUB_Block needs a ZUB_BlockLines object on it or below it";
    return false;
  }
  return true;
}

void ZUB_Block::Wake() {
  _gui = Owner().GetComponentInChildren<ZUB_BlockGui>();
  _lines = Owner().GetComponentInChildren<ZUB_BlockLines>();
  if (ZUB_BlockLines* lines = _lines.Get()) lines->Owner().SetActive(false);
  // OnDisable does not drop this subscription, unlike those made in OnEnable, so it is made once
  // here.
  for (const auto& stage : STAGES) {
    if (stage) stage->EVT_CHANGE_BRUSH_TYPE.Subscribe<&ZUB_Block::OnChangeType>(this);
  }
}

void ZUB_Block::OnEnable() {
  if (_complete) return;
  for (const auto& stage : STAGES) {
    if (!stage) continue;
    stage->EVT_ON_COMPLETE.Subscribe<&ZUB_Block::OnStagesFinished>(this);
    stage->EVT_ON_STAGE_COMPLETE.Subscribe<&ZUB_Block::OnStageComplete>(this);
  }
}

void ZUB_Block::OnDisable() {
  for (const auto& stage : STAGES) {
    if (!stage) continue;
    stage->EVT_ON_COMPLETE.Unsubscribe<&ZUB_Block::OnStagesFinished>(this);
    stage->EVT_ON_STAGE_COMPLETE.Unsubscribe<&ZUB_Block::OnStageComplete>(this);
  }
}

void ZUB_Block::FirstTick() {
  if (_complete) return;
  if (ZUB_Stage* start = START_STAGE.Get()) start->Owner().SetActive(true);
}

void ZUB_Block::OnChangeType(ZUB_BrushType type) {
  if (_signal) _signal->Fire(ZUB_SignalBlock(this, type));
}

// The stage is stored before anything is sent, and the points are hidden before EVT_BLOCK_READY,
// so a listener may call NextStage at once: it finds the stage, and the points it shows stay
// shown.
void ZUB_Block::OnStageComplete(ZUB_Stage* stage) {
  _current_stage = stage;
  if (_signal) _signal->Fire(ZUB_SignalBlock(this, ZUB_BrushType::none));
  PointsActivate(false);
  EVT_BLOCK_READY.Raise();
}

// With no stage waiting, this only shows the points.
void ZUB_Block::NextStage() {
  PointsActivate(true);
  ZUB_Stage* ready = _current_stage.Get();
  if (ready) ready->NextStage();
  _current_stage = nullptr;
}

void ZUB_Block::OnStagesFinished() {
  _complete = true;
  if (ZUB_BlockGui* gui = _gui.Get()) gui->Owner().SetActive(false);
  if (ZUB_BlockLines* lines = _lines.Get()) lines->Owner().SetActive(true);
  // Called directly to drop the stage subscriptions; the component itself is not disabled by this.
  OnDisable();
  PointsActivate(false);
  EVT_BLOCK_COMPLETE.Raise();
}

// Unlike OnStagesFinished, this raises no EVT_BLOCK_COMPLETE.
void ZUB_Block::Finish() {
  _complete = true;
  for (const auto& stage : STAGES) {
    if (stage) stage->Owner().SetActive(false);
  }
  // Shown after the loop, so it stays visible even if it is also listed in STAGES.
  if (ZUB_Stage* clear = CLEAR_FINISH.Get()) clear->Owner().SetActive(true);
  if (ZUB_BlockGui* gui = _gui.Get()) gui->Owner().SetActive(false);
  if (ZUB_BlockLines* lines = _lines.Get()) lines->Owner().SetActive(true);
  OnDisable();
  PointsActivate(false);
}

ZUB_PullItemObserver* ZUB_Block::GetPoint() {
  if (POINTS.empty()) return nullptr;
  const int n = static_cast<int>(POINTS.size());
  // Relies on Range leaving out its upper end: three points give indexes 0 to 2. The chosen entry
  // may itself be an empty reference, so callers must expect null here too.
  return POINTS[static_cast<size_t>(GetScene().Random().Range(0, n))].Get();
}

void ZUB_Block::Activate() { Owner().SetActive(true); }

void ZUB_Block::PointsActivate(bool active) {
  for (const auto& point : POINTS) {
    if (point) point->Owner().SetActive(active);
  }
}

// Matches the pieces' visibility to the flags; SetShown skips a piece that is not assigned.
void ZUB_Block::OnValidate() {
  SetShown(PIECE_Y_UP, Y_UP);
  SetShown(PIECE_Y_RIGHT, Y_RIGHT);
  SetShown(PIECE_Y_DOWN, Y_DOWN);
  SetShown(PIECE_Y_LEFT, Y_LEFT);
  SetShown(PIECE_L_UP, L_UP);
  SetShown(PIECE_L_RIGHT, L_RIGHT);
  SetShown(PIECE_L_DOWN, L_DOWN);
  SetShown(PIECE_L_LEFT, L_LEFT);
  SetShown(PIECE_C_RU, C_RU);
  SetShown(PIECE_C_RD, C_RD);
  SetShown(PIECE_C_LD, C_LD);
  SetShown(PIECE_C_LU, C_LU);
  SetShown(PIECE_OC_RU, OC_RU);
  SetShown(PIECE_OC_RD, OC_RD);
  SetShown(PIECE_OC_LD, OC_LD);
  SetShown(PIECE_OC_LU, OC_LU);
}
