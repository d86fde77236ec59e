/*
 * Draws a gear button and, when opened, a settings card, and handles the taps on both. RectOf
 * gives the place of each control and serves both hit testing and drawing, so the two can't drift
 * apart. AfterInput follows one press from start to release and passes a completed one to Tap,
 * which changes the switches or the open state; AfterLateTicks then redraws everything from that
 * state. Screen y grows upwards here, so distances from the top are subtracted.
 */
#include "feel/settings_panel.h"

#include <cmath>

#include "platform/audio/sound_cues.h"
#include "platform/input/input_state.h"
#include "platform/ui/screen_overlay.h"

namespace {

using kel::Color;
using kel::Rect;
using kel::Vec2;

// Reference pixels (a 1080 x 1920 screen), scaled like the level's interface.
// The gear sits level with the money display, as tall as it and in its colours.
constexpr float kGearRadius = 70.0f;
// The y distance is subtracted from the screen height in RectOf.
constexpr Vec2 kGearFromCorner{100.0f, 110.0f};  // its centre, from the top right corner
constexpr Vec2 kCard{820.0f, 800.0f};
constexpr float kRowHeight = 140.0f;

constexpr Color kCream{1.0f, 0.972f, 0.905f, 1.0f};
constexpr Color kBrown{0.34f, 0.22f, 0.12f, 1.0f};
constexpr Color kLine{0.9f, 0.84f, 0.75f, 1.0f};
constexpr Color kOn{0.36f, 0.74f, 0.36f, 1.0f};
constexpr Color kOff{0.76f, 0.72f, 0.67f, 1.0f};
constexpr Color kOrange{0.97f, 0.6f, 0.2f, 1.0f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kShade{0.18f, 0.11f, 0.05f, 0.28f};
constexpr Color kPill{0.2f, 0.14f, 0.1f, 0.6f};  // the money display's

Rect Around(Vec2 centre, Vec2 size) { return {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y}; }

// The scale and the card's vertical edges for one screen size, in screen pixels; the card is
// always centred.
struct Frame {
  float s;
  Vec2 screen;
  Vec2 Centre() const { return screen * 0.5f; }
  float Top() const { return Centre().y + kCard.y * s * 0.5f; }
  float Bottom() const { return Centre().y - kCard.y * s * 0.5f; }
};

Frame FrameFor(Vec2 screen) { return {kel::UiRect::ScaleFor(screen), screen}; }

const char* RowName(SettingsPanel::Control c) {
  switch (c) {
    case SettingsPanel::Control::sound: return "Sound";
    case SettingsPanel::Control::music: return "Music";
    default: return "Vibration";
  }
}

}  // namespace

void SettingsPanel::Attach() {
  _layer = &_scene.System<kel::ScreenOverlay>().AddLayer();
  _settings = FeelSettings::Load(_scene.Store());
  // The saved switches take effect at the start of the level, without the panel being opened.
  _settings.Apply(_scene);
  Layout(_scene.System<kel::InputState>().ScreenSize());
}

Rect SettingsPanel::RectOf(Control control, Vec2 screen, bool open) {
  const Frame f = FrameFor(screen);
  const float s = f.s;
  switch (control) {
    case Control::gear: {
      const Vec2 c(screen.x - kGearFromCorner.x * s, screen.y - kGearFromCorner.y * s);
      // The tap area is a square 160 reference pixels wide, 10 beyond the 140 wide disc on each
      // side, to make it easier to hit.
      return Around(c, Vec2(2.0f * (kGearRadius + 10.0f) * s));
    }
    case Control::sound:
    case Control::music:
    case Control::vibration: {
      if (!open) return {};
      // Relies on sound, music and vibration following each other in the enum.
      const int row = static_cast<int>(control) - static_cast<int>(Control::sound);
      // Row centres lie 250, 400 and 550 below the card's top; at 140 high, the rows leave gaps of
      // 10.
      const float y = f.Top() - (250.0f + 150.0f * static_cast<float>(row)) * s;
      return Around(Vec2(f.Centre().x, y), Vec2((kCard.x - 80.0f) * s, kRowHeight * s));
    }
    case Control::done:
      if (!open) return {};
      return Around(Vec2(f.Centre().x, f.Bottom() + 115.0f * s), Vec2(380.0f * s, 124.0f * s));
    case Control::backdrop:
      return open ? Rect{0.0f, 0.0f, screen.x, screen.y} : Rect{};
    case Control::none:
      break;
  }
  return {};
}

SettingsPanel::Control SettingsPanel::HitAt(Vec2 point, Vec2 screen) const {
  // Controls are tested before the card and the backdrop, which lie behind them and would
  // otherwise take their taps.
  for (const Control c : {Control::gear, Control::sound, Control::music, Control::vibration, Control::done}) {
    if (RectOf(c, screen).Contains(point)) return c;
  }
  if (!_open) return Control::none;
  // A tap on the card itself, between its controls, does nothing; beside it, it closes.
  const Frame f = FrameFor(screen);
  if (Around(f.Centre(), kCard * f.s).Contains(point)) return Control::none;
  return Control::backdrop;
}

void SettingsPanel::Tap(Control control) {
  bool* flip = nullptr;
  switch (control) {
    case Control::gear: _open = !_open; break;
    case Control::sound: flip = &_settings.sound; break;
    case Control::music: flip = &_settings.music; break;
    case Control::vibration: flip = &_settings.vibration; break;
    case Control::done:
    case Control::backdrop: _open = false; break;
    // Returns before the click cue, as nothing was pressed.
    case Control::none: return;
  }
  if (flip) {
    *flip = !*flip;
    // Applied before the click cue below, so the effects bus already has its new state when that
    // is raised.
    _settings.Apply(_scene);
    if (kel::KeyValueStore* store = _scene.Store()) _settings.Save(*store);
  }
  if (kel::SoundCues* cues = _scene.FindSystem<kel::SoundCues>()) cues->Raise("click");
}

void SettingsPanel::AfterInput(float) {
  const kel::InputState& input = _scene.System<kel::InputState>();
  const Vec2 screen = input.ScreenSize();
  if (!_pointer_down) {
    // A new press begins only with the first touch in the list, and the mouse is asked only when
    // there are no touches.
    if (input.TouchCount() > 0 && input.GetTouch(0).phase == kel::TouchPhase::began) {
      _pointer_down = true;
      _touch = true;
      _touch_id = input.GetTouch(0).id;
      _last = input.GetTouch(0).position;
      // The control under the start of the press is kept, to be compared with the one under its
      // release.
      _pressed = HitAt(_last, screen);
    } else if (input.TouchCount() == 0 && input.MouseWentDown(kel::MouseButton::left)) {
      _pointer_down = true;
      _touch = false;
      _last = input.MousePosition();
      _pressed = HitAt(_last, screen);
    }
  }
  if (!_pointer_down) return;
  bool released = false;
  if (_touch) {
    const kel::Touch* t = nullptr;
    // Searched by id, since a finger's index can change when others lift.
    for (int i = 0; i < input.TouchCount() && !t; ++i) {
      if (input.GetTouch(i).id == _touch_id) t = &input.GetTouch(i);
    }
    if (t) _last = t->position;
    // A touch that has vanished from the list counts as released at its last known position.
    released = !t || t->phase == kel::TouchPhase::ended;
  } else {
    _last = input.MousePosition();
    released = !input.MouseHeld(kel::MouseButton::left);
  }
  if (!released) return;
  _pointer_down = false;
  const Control pressed = _pressed;
  _pressed = Control::none;
  // Sliding off a control before letting go cancels the press.
  if (pressed != Control::none && HitAt(_last, screen) == pressed) Tap(pressed);
}

void SettingsPanel::AfterLateTicks(float) { Layout(_scene.System<kel::InputState>().ScreenSize()); }

void SettingsPanel::Layout(Vec2 screen) {
  if (!_layer) return;
  kel::OverlayLayer& l = *_layer;
  // The layer is rebuilt from nothing at each call, back to front: backdrop, card, rows, Done
  // button, gear.
  l.Clear();
  const Frame f = FrameFor(screen);
  const float s = f.s;
  const bool held = _pointer_down && _pressed != Control::none;
  const auto tint = [&](Control c, Color color) {
    // Darkens the held control by 14% and leaves its alpha alone.
    if (held && _pressed == c) color = Color{color.r * 0.86f, color.g * 0.86f, color.b * 0.86f, color.a};
    return color;
  };

  if (_open) {
    l.Rect(RectOf(Control::backdrop, screen), Color{0.08f, 0.05f, 0.02f, 0.45f});
    // Covers the whole screen while the card is open; when it is closed, only the gear has a hit
    // area.
    l.HitArea(RectOf(Control::backdrop, screen));
    const Rect card = Around(f.Centre(), kCard * s);
    // The same shape drawn 10 reference pixels lower serves as the card's shadow.
    l.Rect({card.x, card.y - 10.0f * s, card.width, card.height}, kShade, 48.0f * s);
    l.Rect(card, kCream, 48.0f * s);
    l.Text("Settings", Vec2(f.Centre().x, f.Top() - 110.0f * s), 70.0f * s, kBrown);
    for (const Control c : {Control::sound, Control::music, Control::vibration}) {
      const Rect row = RectOf(c, screen);
      const bool on = c == Control::sound ? _settings.sound : c == Control::music ? _settings.music : _settings.vibration;
      if (held && _pressed == c) l.Rect(row, Color{0.96f, 0.91f, 0.8f, 1.0f}, 28.0f * s);
      // Sits on the row's upper edge, as y grows upwards.
      l.Rect({row.x + 20.0f * s, row.y + row.height, row.width - 40.0f * s, 4.0f * s}, kLine);
      l.Text(RowName(c), Vec2(row.x + 50.0f * s, row.y + row.height * 0.5f), 56.0f * s, kBrown, -1);
      // The switch: a track, green when on, with its knob at the end it is switched to.
      const Vec2 track_size(160.0f * s, 86.0f * s);
      const Vec2 centre(row.x + row.width - 50.0f * s - track_size.x * 0.5f, row.y + row.height * 0.5f);
      l.Rect(Around(centre, track_size), on ? kOn : kOff, track_size.y * 0.5f);
      const float knob = track_size.y * 0.5f - 8.0f * s;
      // In reference pixels the track is 160 by 86, so the knob has a radius of 35 and its centre
      // moves 37 to either side, staying concentric with the track's round end.
      const Vec2 at(centre.x + (on ? 1.0f : -1.0f) * (track_size.x * 0.5f - track_size.y * 0.5f), centre.y);
      l.Disc(at + Vec2(0.0f, -3.0f * s), knob, kShade);
      l.Disc(at, knob, kWhite);
    }
    const Rect done = RectOf(Control::done, screen);
    l.Rect({done.x, done.y - 8.0f * s, done.width, done.height}, kShade, done.height * 0.5f);
    l.Rect(done, tint(Control::done, kOrange), done.height * 0.5f);
    l.Text("Done", done.Center(), 56.0f * s, kWhite, 0, Color{0.55f, 0.28f, 0.05f, 0.6f});
  }

  // The gear: a dark disc like the money display's, a white cog with eight teeth on it.
  const Rect gear = RectOf(Control::gear, screen);
  // Drawn last and outside the open branch, so the gear stays on top of the backdrop and can close
  // the card too.
  const Vec2 c = gear.Center();
  const float r = kGearRadius * s;
  l.HitArea(gear);
  l.Disc(c, r, tint(Control::gear, kPill));
  const Color cog = held && _pressed == Control::gear ? Color{0.85f, 0.85f, 0.85f, 1.0f} : kWhite;
  for (int i = 0; i < 8; ++i) {
    // Eight teeth at 45 degree steps, each turned by its own angle to point outwards, with centres
    // at half the disc's radius.
    const float a = 45.0f * static_cast<float>(i) * kel::kDegToRad;
    const Vec2 at = c + Vec2(std::cos(a), std::sin(a)) * (r * 0.5f);
    l.TurnedRect(at, Vec2(r * 0.22f, r * 0.26f), 45.0f * static_cast<float>(i), cog, r * 0.04f);
  }
  // A corner radius of half the side turns the square into a circle.
  l.Rect(Around(c, Vec2(r * 0.84f)), cog, r * 0.42f, r * 0.2f);  // the body, a ring round the hole
}
