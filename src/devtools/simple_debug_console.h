#pragma once
// The on-screen log console: every line the program and the engine log, newest first, coloured
// by kind, with filters, a clear button and a close button. A key toggles it on desktops; on a
// phone a three-finger swipe opens it and "Close" hides it. It keeps collecting while hidden.

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_state.h"
#include "platform/log/log.h"
#include "platform/scene/component.h"
#include "platform/scene/debug_draw.h"
#include "platform/gui/gui.h"

class SimpleDebugConsole : public kel::Component {
 public:
  /// One collected line.
  struct Log {
    std::string log;  // the message followed directly by its stack trace
    kel::LogKind logType = kel::LogKind::log;
  };

  /// Seconds during which the phone gesture is ignored after it opened the console.
  static constexpr float kGestureBlock = 0.5f;

  /// Hotkey to show and hide th console. (Scene setting "toggleKey"; off phones only.)
  kel::Key toggleKey = kel::Key::escape;
  /// Collected entries, newest first; only "Clear" empties it.
  std::deque<Log> logs;
  kel::Vec2 scrollViewVector{0.0f};
  /// The previous drawing pass's vertical drag, so each pass scrolls by the drag's change.
  float oldDrag = 0;
  /// Where a press may scroll: the whole screen, in interface coordinates.
  kel::gui::Rect logsRect{};
  /// Where the last press went down (input coordinates, origin at the bottom left).
  kel::Vec2 downPos{0.0f};
  /// The mouse while its left button is held.
  kel::Vec2 mousePosition{0.0f};
  bool displayError = true;
  bool displayWarning = true;
  bool displayNormal = true;
  bool isVisible = false;
  float blockToggleConsoleTime = 0;

  void OnEnable() override;
  void OnDisable() override;
  void Tick() override;
  /// The drawing pass: the console over the game while it is shown.
  void OnGUI();

  /// Takes one log line from any thread; it joins `logs` on the main thread's next tick or pass.
  void LogThreadedHandler(std::string_view message, std::string_view stack_trace, kel::LogKind type);

  /// Whether entries of `type` show under the current toggles, and in which colour.
  bool Shows(kel::LogKind type, kel::Color& color) const;

  /// The console's area on a screen of `screen` pixels with the helper's current margins.
  static kel::gui::Rect Area(kel::Vec2 screen);

 private:
  // Lines handed over by the log feed, under a lock. Shared with the feed's listener, so a line
  // written on another thread while the console goes away lands here and harms nothing.
  struct Inbox {
    std::mutex mutex;
    std::vector<Log> pending;
    void Put(std::string_view message, std::string_view stack_trace, kel::LogKind type);
  };

  void TakePending();
  void SamplePress(const kel::InputState& in, bool phone);
  kel::Vec2 SampleDrag(const kel::InputState& in, bool phone);
  void Body();

  std::shared_ptr<Inbox> _inbox = std::make_shared<Inbox>();
  std::vector<Log> _taken;
  int _listener = 0;
  std::string _area_name;
};
