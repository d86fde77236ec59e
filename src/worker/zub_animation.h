#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/zub_signals_types.h"
#include "platform/motion/animation_player.h"
#include "platform/motion/tween.h"
#include "platform/physics/character_mover.h"
#include "platform/scene/component.h"
#include "repair/izub_paint_worker.h"
#include "worker/zub_brus_view.h"
#include "worker/zub_equipment.h"

class ZUB_Brush;
class ZUB_Heap;
class ZUB_Painter;

/// The visible body of a worker (the player's or a bot's): its views (one per piece of
/// equipment, each with its speeds, mover radius, model offset and clips), the switch between
/// them, the speed factors of load and painting, and the worker's side of metered painting.
///
/// Views 0 to 2 switch quietly; 3 and above jump, which holds the worker busy for 0.35 s and
/// ends in the run clip.
class ZUB_Animation : public kel::Component, public IZUB_PaintWorker {
 public:
  /// Seconds the model takes to move to a new view's offset (and a jump holds the worker busy).
  static constexpr float kSwitchTime = 0.35f;

  std::string JUMP;
  float SLOW_TIME = 0.2f;
  std::vector<ZUB_BrusView> VIEW_LIST;

  kel::Ref<ZUB_Painter> _painter;
  kel::Ref<kel::CharacterMover> _char;
  kel::Ref<kel::AnimationPlayer> _anim;
  int32_t _view_id = -1;
  kel::Ref<ZUB_Equipment> _view;
  kel::Ref<ZUB_Brush> _brush;
  kel::Ref<ZUB_Heap> _heap;
  std::string _idle;
  std::string _run;
  float _slow_effect = 1.0f;
  float _angle_speed = 0.0f;
  bool _running = false;
  bool _seating = false;
  int32_t _before = 0;
  float _slow_time = 0.0f;
  float _speed = 0.0f;
  bool _busy = false;
  /// The state of the clip last started. The player owns its states for its whole life, so this
  /// is read only through CurrentState(), which answers null once the player is gone.
  kel::AnimationState* _current_state = nullptr;

  int32_t ViewId() const { return _view_id; }
  /// Switches to view `id`, clamped into the list; the current id again changes nothing.
  void ViewId(int32_t id);
  void SetId(int32_t id) { ViewId(id); }
  /// Moving speed: the view's plus the equipment's bonus.
  float GetSpeed() const;
  /// The view's slow factor while a slow paint result holds, else the load factor.
  float SlowEffect() const;
  /// Turning speed in degrees per second, slowed like the moving speed.
  float AngleSpeed() const { return _angle_speed * SlowEffect(); }
  /// The current brush's type; none without a brush.
  ZUB_BrushType GetBrushType() const;
  ZUB_Heap* GetHeap() const { return _heap.Get(); }
  /// True while a jump into station equipment is under way.
  bool IsBusy() const { return _busy; }
  /// Asks the painter for a turn (once while queued); nothing without a brush.
  void Paint();
  /// The painter's turn: remembers the count before the stamp and lets the brush paint.
  void RealPaint(int32_t cnt, ZUB_BrushType brush_type) override;
  /// The painter measured the last stamp: a grown count is paid by the brush, and a brush
  /// without a heap slows the worker for `_SLOW_TIME`.
  void OnPaintResult(int32_t cnt) override;
  /// True while the current view has a brush.
  bool HasBrush() const override { return static_cast<bool>(_brush); }
  void Run();
  void Stay();
  /// Plays the jump clip and holds the worker busy; the run clip follows when the jump ends.
  void Jump();

  void Inject(kel::Container& c) override;
  void Wake() override;
  void Tick() override;

 private:
  float LoadFactor() const;
  kel::AnimationState* CurrentState() const { return _anim ? _current_state : nullptr; }
  void PlayClip(const std::string& clip);
  void OnJumpEnded();
  void EndBusy() { _busy = false; }
  kel::Tween _move;
};
