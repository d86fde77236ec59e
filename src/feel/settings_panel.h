#pragma once
// The gear button at the top right of the heads-up display and the settings panel it opens:
// sound, music and vibration, each switched by a tap on its row, saved at once (FeelSettings)
// and applied at the next start too. Drawn as code-drawn interface (platform/ui/screen_overlay.h)
// so the level's files, its objects and the game's digest stay as they are; while the panel is
// open the whole screen is interface, so taps on it never steer the worker.

#include <cstdint>
#include <vector>

#include "feel/feel_settings.h"
#include "platform/math/math.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_rect.h"

namespace kel {
class OverlayLayer;
}

class SettingsPanel : public kel::SceneSystem {
 public:
  /// What a tap can hit.
  enum class Control : int8_t { none = -1, gear, sound, music, vibration, done, backdrop };

  explicit SettingsPanel(kel::Scene& scene) : _scene(scene) {}
  /// Reads the saved switches, applies them and draws the gear (call once the level has begun).
  void Attach();
  /// Presses and taps of the frame, read after the input is fed.
  void AfterInput(float dt) override;
  /// Lays out the button (and the panel while open) for this frame's drawing.
  void AfterLateTicks(float dt) override;

  bool IsOpen() const { return _open; }
  const FeelSettings& Settings() const { return _settings; }
  /// Where a control stands on a screen of `screen` pixels, with the panel open or closed (an
  /// empty rectangle where it is not shown).
  static kel::Rect RectOf(Control control, kel::Vec2 screen, bool open);
  /// The same as the panel stands now.
  kel::Rect RectOf(Control control, kel::Vec2 screen) const { return RectOf(control, screen, _open); }
  /// Acts as a tap on `control` does.
  void Tap(Control control);

 private:
  Control HitAt(kel::Vec2 point, kel::Vec2 screen) const;
  void Layout(kel::Vec2 screen);

  kel::Scene& _scene;
  kel::OverlayLayer* _layer = nullptr;
  FeelSettings _settings;
  bool _open = false;
  Control _pressed = Control::none;
  bool _pointer_down = false;
  bool _touch = false;  // the press came from a finger (else the mouse)
  int32_t _touch_id = 0;
  kel::Vec2 _last{0.0f};
};
