/*
 * Keeps a worker's equipment, clip and speed factors in step with its current view. ViewId copies
 * the chosen entry of VIEW_LIST into the working fields, from which the speed getters and the clip
 * methods then read. Painting goes round through the painter: Paint asks for a turn, RealPaint
 * notes the count and stamps, and OnPaintResult compares the new count and may start the slow-down
 * that Tick counts off. Wake has to come first, since it finds the animation player and the mover.
 */
#include "worker/zub_animation.h"

#include <algorithm>

#include "carrying/zub_heap.h"
#include "platform/compose/container.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "repair/zub_brush.h"
#include "repair/zub_painter.h"

void ZUB_Animation::Inject(kel::Container& c) { _painter = c.Resolve<ZUB_Painter>(this); }

void ZUB_Animation::Wake() {
  _anim = Owner().GetComponentInChildren<kel::AnimationPlayer>();
  _char = Owner().GetComponentInParent<kel::CharacterMover>();
  // The index starts at -1, so view 0 counts as a change and is applied in full.
  ViewId(0);
  if (!_idle.empty()) PlayClip(_idle);
  _running = false;
}

void ZUB_Animation::ViewId(int32_t id) {
  if (VIEW_LIST.empty()) return;
  const int32_t last = static_cast<int32_t>(VIEW_LIST.size()) - 1;
  // With four views, id 7 becomes 3 and id -2 becomes 0.
  const int32_t v = std::clamp(id, 0, last);
  if (v == _view_id) return;
  kel::AnimationPlayer* anim = _anim.Get();
  if (kel::AnimationState* playing = CurrentState()) playing->Stop();
  _view_id = v;
  // The old equipment goes off before the new one comes on, so a piece shared by both views ends
  // up active.
  if (ZUB_Equipment* old = _view.Get()) old->Owner().SetActive(false);

  const ZUB_BrusView& entry = VIEW_LIST[static_cast<size_t>(v)];
  _slow_effect = entry.SLOW_EFFECT;
  _view = entry.VIEW;
  _idle = entry.IDLE;
  _run = entry.RUN;
  _speed = entry.MAIN_SPEED;
  _angle_speed = entry.ANGLE_SPEED;
  if (kel::CharacterMover* mover = _char.Get()) mover->SetRadius(entry.RAD);

  // The model slides to the view's offset; a new switch restarts the slide.
  _move.Kill();
  // A wait left from an earlier switch would end the new jump's busy time too soon: after switches
  // at 0 s and 0.2 s it would fire at 0.35 s instead of 0.55 s.
  CancelInvokes();
  const kel::Transform* marker = entry.POS.Get();
  if (anim && marker) {
    _move = kel::tween::LocalMoveTo(anim->transform(), marker->LocalPosition(), kSwitchTime)
                .OnComplete([self = kel::Ref<ZUB_Animation>(this)] {
                  if (ZUB_Animation* a = self.Get()) a->EndBusy();
                });
  } else {
    Invoke<&ZUB_Animation::EndBusy>(this, kSwitchTime);  // nothing to slide: the same wait
  }

  // Cleared first, so a view without equipment has no brush. The heap is replaced only when a
  // brush is found, so the last load goes on counting otherwise.
  _brush = nullptr;
  if (ZUB_Equipment* equipment = _view.Get()) {
    equipment->Owner().SetActive(true);
    _brush = equipment->Owner().GetComponentInChildren<ZUB_Brush>();
    if (ZUB_Brush* brush = _brush.Get()) _heap = brush->Heap();
  }
  // The wait set up above ends the busy time; OnJumpEnded picks the next clip, so the idle or run
  // choice below is skipped.
  if (v >= 3) {
    Jump();
    return;
  }
  if (_running) {
    PlayClip(_run);
  } else {
    PlayClip(_idle);
    _running = false;
  }
}

float ZUB_Animation::GetSpeed() const {
  const ZUB_Equipment* equipment = _view.Get();
  return equipment ? _speed + equipment->GetBonusSpeed() : _speed;
}

// Falls in a straight line from 1 with no pieces to 1 - p at 100 or more. With p = 0.4 and 50
// pieces: 0.6 + 0.4 * 50 / 100 = 0.8.
float ZUB_Animation::LoadFactor() const {
  const ZUB_Heap* heap = _heap.Get();
  if (!heap) return 1.0f;
  const float p = heap->SpeedRockPart();
  const int32_t n = std::clamp(heap->CountPieces(), 0, 100);
  return (1.0f - p) + p * static_cast<float>(100 - n) / 100.0f;
}

// The two factors replace each other and are not multiplied: a view factor of 0.5 with a load
// factor of 0.8 gives 0.5.
float ZUB_Animation::SlowEffect() const { return _slow_time >= 0.0f ? _slow_effect : LoadFactor(); }

ZUB_BrushType ZUB_Animation::GetBrushType() const {
  const ZUB_Brush* brush = _brush.Get();
  return brush ? brush->GetBrushType() : ZUB_BrushType::none;
}

void ZUB_Animation::Paint() {
  ZUB_Painter* painter = _painter.Get();
  if (_brush && painter) painter->Paint(this);
}

void ZUB_Animation::RealPaint(int32_t cnt, ZUB_BrushType brush_type) {
  // The baseline for OnPaintResult.
  _before = cnt;
  if (ZUB_Brush* brush = _brush.Get()) brush->Paint(brush_type);
}

void ZUB_Animation::OnPaintResult(int32_t cnt) {
  ZUB_Brush* brush = _brush.Get();
  if (!brush || cnt <= _before) return;
  if (brush->WasPaintingSlow(cnt - _before)) _slow_time = SLOW_TIME;
  // Moving the baseline keeps growth from being paid twice: from 120, a result of 150 pays 30, and
  // a repeated 150 pays nothing.
  _before = cnt;
}

void ZUB_Animation::Run() {
  PlayClip(_run);
  _running = true;
}

void ZUB_Animation::Stay() {
  PlayClip(_idle);
  _running = false;
}

void ZUB_Animation::PlayClip(const std::string& clip) {
  _seating = false;
  kel::AnimationPlayer* anim = _anim.Get();
  // A clip already playing is left to run on, so repeated calls do not restart it.
  if (!anim || clip.empty() || anim->IsPlaying(clip)) return;
  _current_state = anim->Play(clip);
}

void ZUB_Animation::Jump() {
  _busy = true;
  if (kel::AnimationPlayer* anim = _anim.Get(); anim && !JUMP.empty()) {
    kel::AnimationState* state = anim->Play(JUMP);
    _current_state = state;
    if (state) {
      state->ended.Unsubscribe<&ZUB_Animation::OnJumpEnded>(this);  // one callback, however often it jumps
      state->ended.Subscribe<&ZUB_Animation::OnJumpEnded>(this);
    }
  }
  // Keeps Tick from applying the slow factor to the jump clip.
  _running = false;
  _seating = true;
}

void ZUB_Animation::OnJumpEnded() {
  if (kel::AnimationPlayer* anim = _anim.Get()) {
    if (kel::AnimationState* state = anim->State(JUMP)) state->ended.Unsubscribe<&ZUB_Animation::OnJumpEnded>(this);
  }
  PlayClip(_run);
  _running = true;
}

void ZUB_Animation::Tick() {
  // Runs on below zero without a floor; only its sign matters.
  _slow_time -= GetScene().DeltaTime();
  if (ZUB_Brush* brush = _brush.Get()) {
    if (kel::ParticleEffect* slow = brush->SLOW_PART.Get()) {
      if (_slow_time > 0.0f && !slow->IsPlaying()) slow->Play();
      else if (_slow_time <= 0.0f && slow->IsPlaying()) slow->Stop();
    }
  }
  if (_running) {
    // Written every tick because load and slow-down change while the clip plays.
    if (kel::AnimationState* state = CurrentState()) state->speed = SlowEffect();
  }
}

