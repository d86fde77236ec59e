#pragma once
#include <string>
#include <vector>

#include "core/zub_pull.h"
#include "core/zub_signals_types.h"
#include "platform/compose/signal_bus.h"
#include "platform/scene/component.h"
#include "platform/compose/event.h"
#include "platform/scene/scene_object.h"
#include "repair/zub_block_markers.h"
#include "repair/zub_stage.h"

/// One tile of the road under repair: runs its chain of stages, turns the stages' news into
/// block signals, and tells its union when a stage is done (ready) and when the chain has ended.
class ZUB_Block : public kel::Component {
 public:
  kel::SignalBus* _signal = nullptr;
  kel::Event<> EVT_BLOCK_COMPLETE;
  kel::Event<> EVT_BLOCK_READY;
  // Decoration flags: which edge and corner pieces are shown (applied by editor validation only).
  bool Y_UP = false, Y_RIGHT = false, Y_DOWN = false, Y_LEFT = false;
  bool L_UP = false, L_RIGHT = false, L_DOWN = false, L_LEFT = false;
  bool C_RU = false, C_RD = false, C_LD = false, C_LU = false;
  bool OC_RU = false, OC_RD = false, OC_LD = false, OC_LU = false;
  kel::Ref<ZUB_Stage> START_STAGE;
  kel::Ref<ZUB_Stage> CLEAR_FINISH;
  std::vector<kel::Ref<ZUB_PullItemObserver>> POINTS;
  std::vector<kel::Ref<ZUB_Stage>> STAGES;
  // The piece objects of the sixteen flags, in the same order (scene names "_Y_UP" ... "_OC_LU";
  // in C++ they carry PIECE_ so as not to clash with the flags).
  kel::Ref<kel::SceneObject> PIECE_Y_UP, PIECE_Y_RIGHT, PIECE_Y_DOWN, PIECE_Y_LEFT;
  kel::Ref<kel::SceneObject> PIECE_L_UP, PIECE_L_RIGHT, PIECE_L_DOWN, PIECE_L_LEFT;
  kel::Ref<kel::SceneObject> PIECE_C_RU, PIECE_C_RD, PIECE_C_LD, PIECE_C_LU;
  kel::Ref<kel::SceneObject> PIECE_OC_RU, PIECE_OC_RD, PIECE_OC_LD, PIECE_OC_LU;
  kel::Ref<ZUB_BlockGui> _gui;
  kel::Ref<ZUB_BlockLines> _lines;
  bool _complete = false;
  kel::Ref<ZUB_Stage> _current_stage;

  bool IsComplete() const { return _complete; }
  /// True while a completed stage waits for the union to advance.
  bool Ready() const { return static_cast<bool>(_current_stage); }
  /// Advances from the ready stage: points shown, next stage shown, ready stage hidden.
  void NextStage();
  /// Puts the block in its finished form without painting; raises nothing.
  void Finish();
  /// A point drawn uniformly from `_POINTS`, shown or not; none when there are no points.
  ZUB_PullItemObserver* GetPoint();
  /// Shows the block's own object.
  void Activate();
  /// Sets the shown state of every point.
  void PointsActivate(bool active);

  void OnChangeType(ZUB_BrushType type);
  void OnStageComplete(ZUB_Stage* stage);
  void OnStagesFinished();

  void Inject(kel::Container& c) override;
  bool CheckSettings(std::string& error) override;
  void Wake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FirstTick() override;
  /// Shows each piece object exactly when its flag is set.
  void OnValidate() override;
};

/// The block record's fields as text, for the signal trace: the block by its object's name
/// (`BLOCK="A1" TYPE=rock`), "none" once it is gone.
std::string Describe(const ZUB_SignalBlock& s);
