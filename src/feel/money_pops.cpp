/*
 * Shows each picked-up amount as a rising, fading text. OnPickUp records the amount, place and
 * time, and AfterLateTicks drops expired pops and redraws the rest into an overlay layer that
 * Attach must have created.
 */
#include "feel/money_pops.h"

#include <algorithm>
#include <string>

#include "economy/zub_pick_up.h"
#include "platform/input/input_state.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/screen_overlay.h"
#include "platform/ui/ui_rect.h"

namespace {

// Where a pop starts above the pick-up, in world units, and how far it rises on the screen
// (reference pixels).
constexpr float kAbove = 2.6f;
constexpr float kRise = 150.0f;

}  // namespace

void MoneyPops::Attach() {
  _layer = &_scene.System<kel::ScreenOverlay>().AddLayer();
  std::vector<ZUB_PickUp*> pick_ups;
  _scene.FindAll(pick_ups, true);
  for (ZUB_PickUp* p : pick_ups) p->EVT_PICK_UP.Subscribe<&MoneyPops::OnPickUp>(this);
}

void MoneyPops::OnPickUp(ZUB_PickUp* pick_up, int32_t amount) {
  if (amount <= 0 || !pick_up) return;
  // The position is stored, not followed, so a pop stays where the money arrived when the pick-up
  // moves on.
  _pops.push_back({pick_up->transform().Position() + kel::Vec3(0.0f, kAbove, 0.0f), amount, _scene.Time()});
}

void MoneyPops::AfterLateTicks(float) {
  if (!_layer) return;
  // Cleared before the early return below, or the last pop would stay on the screen.
  _layer->Clear();
  const double now = _scene.Time();
  std::erase_if(_pops, [&](const Pop& p) { return now - p.start >= kSeconds; });
  const kel::Camera* camera = kel::Camera::Main(_scene);
  if (!camera || _pops.empty()) return;
  const float scale = kel::UiRect::ScaleFor(_scene.System<kel::InputState>().ScreenSize());
  for (const Pop& p : _pops) {
    const kel::Vec3 screen = camera->WorldToScreenPoint(p.at);
    // A point behind the camera would still project to screen coordinates.
    if (screen.z <= 0.0f) continue;
    const float t = static_cast<float>((now - p.start) / kSeconds);
    // Halfway through, at t = 0.5, the pop has already risen 0.75 of the way, 112.5 reference
    // pixels.
    const float rise = (1.0f - (1.0f - t) * (1.0f - t)) * kRise * scale;  // quick, then slowing
    // Opaque until t = 0.6, then down to half at 0.8 and gone at 1.
    const float fade = t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.4f;
    const float grow = t < 0.15f ? 0.7f + 0.3f * t / 0.15f : 1.0f;  // a little pop at the start
    _layer->Text("+$" + std::to_string(p.amount), kel::Vec2(screen.x, screen.y + rise), 64.0f * scale * grow,
                 kel::Color{1.0f, 0.86f, 0.28f, fade}, 0, kel::Color{0.33f, 0.2f, 0.05f, 0.9f * fade});
  }
}
