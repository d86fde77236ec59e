#pragma once
// One frame of input, read by components and filled by the window or a replay before the
// frame's first tick. Positions are screen pixels with the origin at the bottom left, y up.
// Nothing in the game reads a device directly.

#include <array>
#include <cstdint>

#include "platform/math/math.h"
#include "platform/scene/scene.h"

namespace kel {

enum class TouchPhase : uint8_t { began, moved, stationary, ended };

/// One finger on the screen.
struct Touch {
  int32_t id = 0;
  Vec2 position{0.0f};
  TouchPhase phase = TouchPhase::began;
  bool operator==(const Touch&) const = default;
};

enum class MouseButton : uint8_t { left = 0, right = 1, middle = 2 };

/// The keys the game and its developer tools listen to.
enum class Key : uint8_t {
  escape, enter, space, tab, backspace, backquote, left, right, up, down,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  count
};

/// The scene's input for the current frame (a scene system: `scene.System<InputState>()`).
///
/// Touch rules: a finger put down shows as `began` in the frame it arrives; a finger that moves
/// shows as `moved` (a finger that began this frame stays `began`); one that neither began nor moved
/// this frame is `stationary`; a lifted finger shows once more as `ended` in the frame it was
/// lifted, and is gone from the next frame on. A finger put down and lifted before one frame
/// ran shows as `began` in that frame and as `ended` in the next, so no tap is lost. Ended touches
/// count in TouchCount() in the frame they end.
class InputState : public SceneSystem {
 public:
  static constexpr int kMaxTouches = 10;
  static constexpr int kMouseButtons = 3;

  explicit InputState(Scene&) {}

  // Reading side.
  int TouchCount() const { return _touch_count; }
  /// The touch at `index` (0 <= index < TouchCount(), in the order the fingers went down).
  const Touch& GetTouch(int index) const;
  Vec2 MousePosition() const { return _mouse; }
  /// True while the button is held.
  bool MouseHeld(MouseButton b) const { return _mouse_held[Index(b)]; }
  /// True in the frame the button went down.
  bool MouseWentDown(MouseButton b) const { return _mouse_down[Index(b)]; }
  /// True in the frame the button was released.
  bool MouseWentUp(MouseButton b) const { return _mouse_up[Index(b)]; }
  bool KeyHeld(Key k) const { return _key_held[static_cast<size_t>(k)]; }
  /// True in the frame the key went down.
  bool KeyWentDown(Key k) const { return _key_down[static_cast<size_t>(k)]; }
  /// The screen's size in pixels (540 x 960 until the window or a replay says otherwise).
  Vec2 ScreenSize() const { return _screen; }

  // Feeding side: the window, a replay or a test. Call BeginFrame() once before each frame,
  // then report what happened since the previous one.
  /// Ends the previous frame: lifted fingers leave, the others become stationary, every
  /// "went down/up this frame" flag clears, and touches lifted early are reported as ended.
  void BeginFrame();
  void SetScreenSize(Vec2 size) { _screen = size; }
  void TouchDown(int32_t id, Vec2 position);
  void TouchMove(int32_t id, Vec2 position);
  void TouchUp(int32_t id, Vec2 position);
  /// Replaces this frame's touches at once (replays that record whole frames).
  void SetTouches(const Touch* touches, int count);
  void MouseMove(Vec2 position) { _mouse = position; }
  void MouseButtonEvent(MouseButton b, bool down);
  void KeyEvent(Key k, bool down);
  /// Lifts every finger, button and key (focus lost, window closed).
  void ReleaseAll();

 private:
  static size_t Index(MouseButton b) { return static_cast<size_t>(b); }
  int Find(int32_t id) const;

  std::array<Touch, kMaxTouches> _touches{};
  std::array<bool, kMaxTouches> _lift_pending{};
  int _touch_count = 0;
  Vec2 _mouse{0.0f};
  Vec2 _screen{540.0f, 960.0f};
  std::array<bool, kMouseButtons> _mouse_held{};
  std::array<bool, kMouseButtons> _mouse_down{};
  std::array<bool, kMouseButtons> _mouse_up{};
  std::array<bool, static_cast<size_t>(Key::count)> _key_held{};
  std::array<bool, static_cast<size_t>(Key::count)> _key_down{};
};

}  // namespace kel
