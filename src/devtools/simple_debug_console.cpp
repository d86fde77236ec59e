/*
 * Collects log lines from whatever thread writes them and draws them as a filtered, scrollable
 * list. The listener made in OnEnable puts lines into a mutex-guarded inbox, and TakePending, the
 * first step of both Tick and OnGUI, moves them into logs, which has no lock of its own. Tick
 * decides whether the console is visible; OnGUI turns presses and drags into a scroll offset and
 * passes Body to the layout helper to draw. OnDisable undoes both registrations of OnEnable.
 */
#include "devtools/simple_debug_console.h"

#include <string>

#include "devtools/gui_helper.h"
#include "platform/app/running_platform.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/gui/gui_passes.h"

namespace {

constexpr kel::Color kErrorColor{1.0f, 0.0f, 0.0f, 1.0f};
constexpr kel::Color kWarningColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
constexpr kel::Color kNormalColor{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

// The entry is built before the lock is taken, so a logging thread holds the mutex only for the
// push.
void SimpleDebugConsole::Inbox::Put(std::string_view message, std::string_view stack_trace, kel::LogKind type) {
  Log entry;
  entry.log.reserve(message.size() + stack_trace.size());
  entry.log.append(message).append(stack_trace);
  entry.logType = type;
  std::lock_guard lock(mutex);
  pending.push_back(std::move(entry));
}

void SimpleDebugConsole::OnEnable() {
  // The lambda holds its own reference to the inbox and none to the component, so a late call
  // still has a valid inbox to write to.
  _listener = kel::log::AddListener(
      [inbox = _inbox](const kel::LogLine& line) { inbox->Put(line.text, line.trace, line.kind); });
  GetScene().System<kel::GuiPasses>().Add<&SimpleDebugConsole::OnGUI>(this);
  _area_name = "Log console##" + std::to_string(Id().slot);
}

// Entries in logs and lines still in the inbox survive; the latter are taken at the first tick or
// pass after enabling again.
void SimpleDebugConsole::OnDisable() {
  kel::log::RemoveListener(_listener);
  _listener = 0;
  GetScene().System<kel::GuiPasses>().Remove<&SimpleDebugConsole::OnGUI>(this);
}

void SimpleDebugConsole::LogThreadedHandler(std::string_view message, std::string_view stack_trace,
                                            kel::LogKind type) {
  _inbox->Put(message, stack_trace, type);
}

void SimpleDebugConsole::TakePending() {
  {
    std::lock_guard lock(_inbox->mutex);
    // _taken is empty here because each call clears it at the end. Swapping keeps the lock short
    // and lets the two vectors reuse their storage.
    _taken.swap(_inbox->pending);
  }
  for (Log& entry : _taken) logs.push_front(std::move(entry));  // in arrival order: the newest ends first
  _taken.clear();
}

void SimpleDebugConsole::Tick() {
  TakePending();
  kel::Scene& scene = GetScene();
  const kel::InputState& in = scene.System<kel::InputState>();
  if (scene.System<kel::RunningPlatform>().IsPhone()) {
    // The block runs down only here, by frame time. Without it, fingers still moving after "Close"
    // could reopen the console: at 0.02 s a tick, 0.5 s covers about 25 ticks.
    if (blockToggleConsoleTime > 0) blockToggleConsoleTime -= scene.DeltaTime();
    if (blockToggleConsoleTime <= 0 && in.TouchCount() == 3 && in.GetTouch(0).phase == kel::TouchPhase::moved &&
        in.GetTouch(1).phase == kel::TouchPhase::moved && in.GetTouch(2).phase == kel::TouchPhase::moved) {
      isVisible = true;  // the gesture only opens; "Close" hides
      blockToggleConsoleTime = kGestureBlock;
    }
  } else if (in.KeyWentDown(toggleKey)) {
    isVisible = !isVisible;
  }
}

// Must run before SampleDrag in a pass, so that a new press is measured from its own start and not
// from the previous one.
void SimpleDebugConsole::SamplePress(const kel::InputState& in, bool phone) {
  if (phone) {
    if (in.TouchCount() == 1 && in.GetTouch(0).phase == kel::TouchPhase::began) downPos = in.GetTouch(0).position;
  } else if (in.MouseWentDown(kel::MouseButton::left)) {
    downPos = in.MousePosition();
  }
}

kel::Vec2 SimpleDebugConsole::SampleDrag(const kel::InputState& in, bool phone) {
  if (phone) {
    if (in.TouchCount() == 1) return in.GetTouch(0).position - downPos;
  } else if (in.MouseHeld(kel::MouseButton::left)) {
    mousePosition = in.MousePosition();
    return mousePosition - downPos;
  }
  return kel::Vec2(0.0f);
}

// The margins are totals for both sides, so half goes before the area: with rectX 80 on a screen
// 2000 wide, it starts at 40 and is 1920 wide.
kel::gui::Rect SimpleDebugConsole::Area(kel::Vec2 screen) {
  return kel::gui::Rect{GUIHelper::rectX * 0.5f, GUIHelper::rectY * 0.5f, screen.x - GUIHelper::rectX,
                        screen.y - GUIHelper::rectY};
}

void SimpleDebugConsole::OnGUI() {
  TakePending();
  if (!isVisible) return;
  kel::Scene& scene = GetScene();
  const kel::InputState& in = scene.System<kel::InputState>();
  const bool phone = scene.System<kel::RunningPlatform>().IsPhone();
  SamplePress(in, phone);
  const kel::Vec2 screen = kel::gui::DisplaySize();
  logsRect = kel::gui::Rect{0.0f, 0.0f, screen.x, screen.y};
  // Each pass scrolls by how far the drag moved since the previous pass; a pass without a drag
  // (a press, a release) starts the next drag from zero.
  const kel::Vec2 drag = SampleDrag(in, phone);
  // Input y grows upwards and interface y downwards, hence the flip: a press at 100 on a screen
  // 1080 high is tested at 980. If the drag reads 40 and then 55, the passes scroll by 40 and 15.
  if (drag.y != 0.0f && logsRect.Contains({downPos.x, screen.y - downPos.y})) {
    scrollViewVector.y += drag.y - oldDrag;
  }
  oldDrag = drag.y;
  // The margins are read before the area draws, so the first pass (before the helper has
  // measured the screen) uses none.
  GUIHelper::DrawArea(Area(screen), [this] { Body(); }, _area_name);
}

void SimpleDebugConsole::Body() {
  scrollViewVector = kel::gui::BeginScrollView(scrollViewVector, GUIHelper::factorY * 50.0f);
  // A line logged during this loop goes to the inbox, so logs does not change while it is being
  // walked.
  for (const Log& entry : logs) {
    kel::Color color;
    if (Shows(entry.logType, color)) GUIHelper::DrawLabel(entry.log, color);
  }
  kel::gui::EndScrollView();

  kel::gui::BeginRow();
  if (GUIHelper::DrawButton("Clear", 120, 50)) logs.clear();
  displayNormal = GUIHelper::DrawToggle(displayNormal, "Normal", 130, 50);
  displayWarning = GUIHelper::DrawToggle(displayWarning, "Warning", 130, 50);
  displayError = GUIHelper::DrawToggle(displayError, "Error", 130, 50);
  kel::gui::FlexibleSpace();
  if (GUIHelper::DrawButton("Close", 120, 50)) isVisible = false;
  kel::gui::EndRow();
}

// Sets the colour even when the kind is hidden. Exceptions follow the error toggle, and kinds
// without a case of their own follow "Normal".
bool SimpleDebugConsole::Shows(kel::LogKind type, kel::Color& color) const {
  switch (type) {
    case kel::LogKind::error:
    case kel::LogKind::exception:
      color = kErrorColor;
      return displayError;
    case kel::LogKind::warning:
      color = kWarningColor;
      return displayWarning;
    default:
      color = kNormalColor;
      return displayNormal;
  }
}
