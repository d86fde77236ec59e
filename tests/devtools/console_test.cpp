// The log console: layout on screens of several sizes, kinds and filters, the toggles and the
// phone gesture, drag scrolling, and lines arriving from other threads.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "devtools/gui_helper.h"
#include "devtools/simple_debug_console.h"
#include "platform/app/running_platform.h"
#include "platform/log/log.h"
#include "platform/gui/gui.h"
#include "platform/gui/gui_backend.h"
#include "support/gui_frames.h"

namespace {

namespace gui = kel::gui;
using kel::LogKind;

// A scene with a console and a headless interface of the given screen size.
class ConsoleTest : public ::testing::Test {
 protected:
  // The helper's styles and factors are static and outlive a scene, so they are cleared on both
  // sides of each test.
  void SetUp() override { GUIHelper::Reset(); }
  void TearDown() override { GUIHelper::Reset(); }

  // The screen size and the phone flag are set before the console is created. The size is also
  // kept for ClickOn.
  SimpleDebugConsole* Make(kel::Vec2 screen, bool phone = false) {
    _screen = screen;
    scene.System<kel::InputState>().SetScreenSize(screen);
    scene.System<kel::RunningPlatform>().SetPhone(phone);
    return scene.CreateObject("Console")->AddComponent<SimpleDebugConsole>();
  }
  void Frame(const std::function<void(kel::InputState&)>& input = {}) { test::GuiFrame(scene, input); }
  // Clicks the middle of a label drawn in an earlier pass. Rectangles count y from the top and the
  // mouse counts it from the bottom, hence the flip: on a screen 1080 high, a label at y 100 and
  // 50 high is clicked at 1080 - 125 = 955.
  void ClickOn(const char* text) {
    gui::Rect r;
    ASSERT_TRUE(gui::LastRect(text, r)) << text;
    test::Click(scene, {r.x + r.width * 0.5f, _screen.y - (r.y + r.height * 0.5f)});
  }
  bool Drawn(const std::string& text) {
    gui::Rect r;
    return gui::LastRect(text, r);
  }

  // Declared before the scene, so it is built first and is still there when the scene is
  // destroyed.
  test::HeadlessGui interface;
  kel::Scene scene;
  kel::Vec2 _screen{0.0f};
};

TEST_F(ConsoleTest, FontAndAreaFollowTheScreenFromTheSecondPassOn) {
  struct Case {
    kel::Vec2 screen;
    int font;
    gui::Rect area;
  };
  // The area is 1920 by 1080, or that turned upright, and is centred: (2340 - 1920) / 2 = 210 and
  // (1440 - 1920) / 2 = -240. The font follows the longer side, so both orientations of a screen
  // expect the same size.
  const Case cases[] = {
      {{1920, 1080}, 35, {0, 0, 1920, 1080}},
      {{2340, 1080}, 43, {210, 0, 1920, 1080}},  // a centred 16:9 area
      {{1080, 1920}, 35, {0, 0, 1080, 1920}},
      {{1080, 2340}, 43, {0, 210, 1080, 1920}},
      {{1440, 1080}, 26, {-240, 0, 1920, 1080}},  // squarer than 16:9: the area reaches past the edges
  };
  for (const Case& c : cases) {
    // Without a reset the helper would carry the measures of the previous screen into this case,
    // and the first pass would not show the full screen.
    GUIHelper::Reset();
    kel::Scene one;
    one.System<kel::InputState>().SetScreenSize(c.screen);
    auto* console = one.CreateObject("Console")->AddComponent<SimpleDebugConsole>();
    console->isVisible = true;
    test::GuiFrame(one);
    gui::Rect area;
    ASSERT_TRUE(gui::LastRect("Log console", area));
    EXPECT_EQ(area, (gui::Rect{0, 0, c.screen.x, c.screen.y})) << "first pass, before the helper measured";
    test::GuiFrame(one);
    ASSERT_TRUE(gui::LastRect("Log console", area));
    EXPECT_EQ(area, c.area) << c.screen.x << "x" << c.screen.y;
    // The styles are pointers that may be null after a reset, so this has to stop the test before
    // they are read.
    ASSERT_TRUE(GUIHelper::logLabel && GUIHelper::btnStyle && GUIHelper::toggleStyle);
    EXPECT_EQ(GUIHelper::logLabel->font_size, c.font);
    EXPECT_EQ(GUIHelper::btnStyle->font_size, c.font);
    EXPECT_EQ(GUIHelper::toggleStyle->font_size, c.font);
    gui::Rect clear;
    ASSERT_TRUE(gui::LastRect("Clear", clear));
    EXPECT_FLOAT_EQ(clear.width, 120.0f * GUIHelper::factorX);
    EXPECT_FLOAT_EQ(clear.height, 50.0f * GUIHelper::factorY);
  }
}

TEST_F(ConsoleTest, EachKindHasItsColourAndFilter) {
  SimpleDebugConsole* console = Make({1920, 1080});
  const kel::Color red{1, 0, 0, 1}, yellow{1, 0.92156863f, 0.015686275f, 1}, white{1, 1, 1, 1};
  struct Case {
    LogKind kind;
    kel::Color color;
    // A pointer to the member that should hide this kind, so one loop can switch a different
    // filter for each case.
    bool SimpleDebugConsole::*filter;
  };
  const Case cases[] = {
      {LogKind::error, red, &SimpleDebugConsole::displayError},
      {LogKind::assert_, white, &SimpleDebugConsole::displayNormal},
      {LogKind::warning, yellow, &SimpleDebugConsole::displayWarning},
      {LogKind::log, white, &SimpleDebugConsole::displayNormal},
      {LogKind::exception, red, &SimpleDebugConsole::displayError},
      {static_cast<LogKind>(9), white, &SimpleDebugConsole::displayNormal},
  };
  for (const Case& c : cases) {
    kel::Color color;
    EXPECT_TRUE(console->Shows(c.kind, color));
    EXPECT_EQ(color, c.color) << static_cast<int>(c.kind);
    console->*c.filter = false;
    EXPECT_FALSE(console->Shows(c.kind, color)) << static_cast<int>(c.kind);
    // Switched on again because several kinds share a filter; left off, displayNormal would fail
    // the plain log case after the assert case.
    console->*c.filter = true;
  }
}

TEST_F(ConsoleTest, ShowsEveryLineNewestFirstAndFiltersWithoutLosingAny) {
  SimpleDebugConsole* console = Make({1920, 1080});
  console->isVisible = true;
  kel::log::Write(LogKind::log, "first", " at start");
  kel::log::Write(LogKind::error, "broken");
  kel::log::Write(LogKind::warning, "careful", "\n  in Tick");
  kel::log::Write(LogKind::assert_, "asserted");
  // Two passes are run because the first one is laid out before the helper has measured the
  // screen.
  Frame();
  Frame();
  ASSERT_EQ(console->logs.size(), 4u);
  EXPECT_EQ(console->logs[0].log, "asserted");
  EXPECT_EQ(console->logs[1].log, "careful\n  in Tick");  // message and trace, no separator
  EXPECT_EQ(console->logs[1].logType, LogKind::warning);
  EXPECT_EQ(console->logs[3].log, "first at start");
  gui::Rect newest, oldest;
  ASSERT_TRUE(gui::LastRect("asserted", newest));
  ASSERT_TRUE(gui::LastRect("first at start", oldest));
  EXPECT_LT(newest.y, oldest.y);

  ClickOn("Normal");
  ClickOn("Warning");
  ClickOn("Error");
  Frame();  // the entries are drawn before the toggles: the last click shows from the next pass
  EXPECT_FALSE(console->displayNormal || console->displayWarning || console->displayError);
  for (const char* line : {"asserted", "careful\n  in Tick", "broken", "first at start"}) EXPECT_FALSE(Drawn(line));
  // Filters affect drawing alone: the hidden lines are still held, which is why "Normal" can bring
  // two of them back.
  EXPECT_EQ(console->logs.size(), 4u);
  ClickOn("Normal");
  Frame();
  EXPECT_TRUE(Drawn("asserted"));  // an assert shows under "Normal"
  EXPECT_TRUE(Drawn("first at start"));
  EXPECT_FALSE(Drawn("broken"));

  ClickOn("Clear");
  EXPECT_TRUE(console->logs.empty());
  ClickOn("Close");
  EXPECT_FALSE(console->isVisible);
  // A pass with the console closed is needed, as Drawn tells what the latest pass has drawn.
  Frame();
  EXPECT_FALSE(Drawn("Clear"));
}

TEST_F(ConsoleTest, EscapeTogglesOnDesktopsWhereTheGestureDoesNothing) {
  SimpleDebugConsole* console = Make({1920, 1080});
  auto key = [](kel::InputState& in) { in.KeyEvent(kel::Key::escape, true); };
  Frame(key);
  EXPECT_TRUE(console->isVisible);
  Frame();  // still held: no new press
  EXPECT_TRUE(console->isVisible);
  // The key has to be released before another press counts.
  Frame([](kel::InputState& in) { in.KeyEvent(kel::Key::escape, false); });
  Frame(key);
  EXPECT_FALSE(console->isVisible);
  // The same three-finger move that opens the console on a phone. It starts from a closed console,
  // so any reaction would show.
  for (int id = 1; id <= 3; ++id) {
    Frame([id](kel::InputState& in) { in.TouchDown(id, {100.0f * id, 500.0f}); });
  }
  Frame([](kel::InputState& in) {
    for (int id = 1; id <= 3; ++id) in.TouchMove(id, {100.0f * id, 600.0f});
  });
  EXPECT_FALSE(console->isVisible);
}

TEST_F(ConsoleTest, ThreeMovingFingersOpenItOnAPhoneThenTheGestureRestsHalfASecond) {
  SimpleDebugConsole* console = Make({1080, 1920}, /*phone=*/true);
  float y = 500.0f;
  // Fingers 1..n down (one frame each), then a frame in which `moving` of them move.
  auto gesture = [&](int fingers, int moving) {
    for (int id = 1; id <= fingers; ++id) Frame([&](kel::InputState& in) { in.TouchDown(id, {100.0f * id, y}); });
    y += 40.0f;
    Frame([&](kel::InputState& in) {
      for (int id = 1; id <= moving; ++id) in.TouchMove(id, {100.0f * id, y});
    });
    const bool opened = console->isVisible;
    Frame([&](kel::InputState& in) {
      for (int id = 1; id <= fingers; ++id) in.TouchUp(id, {100.0f * id, y});
    });
    Frame();
    return opened;
  };
  EXPECT_FALSE(gesture(2, 2));
  EXPECT_FALSE(gesture(3, 2));  // one finger stationary
  EXPECT_FALSE(console->isVisible);
  EXPECT_TRUE(gesture(3, 3));
  EXPECT_TRUE(gesture(3, 3));  // the gesture never closes it

  ClickOn("Close");
  EXPECT_FALSE(console->isVisible);
  EXPECT_FALSE(gesture(3, 3));  // a quarter of a second after it opened: ignored
  // These frames let the rest of the half second run out, after which the same gesture opens the
  // console again.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_TRUE(gesture(3, 3));
  Frame([](kel::InputState& in) { in.KeyEvent(kel::Key::escape, true); });  // no key on a phone
  EXPECT_TRUE(console->isVisible);
}

TEST_F(ConsoleTest, ADragScrollsByItsChangeSinceThePreviousPass) {
  SimpleDebugConsole* console = Make({1920, 1080});
  console->isVisible = true;
  // Enough lines to make the list taller than the view, so there is room to scroll.
  for (int i = 0; i < 200; ++i) kel::log::Info("line " + std::to_string(i));
  Frame();
  Frame();
  // Starting away from the top leaves room for the view to move both ways.
  console->scrollViewVector = {0.0f, 100.0f};
  // The press flag just adds the button event. The button then stays down through later calls
  // until the release is sent, so those calls are drags.
  auto mouse = [&](float y, bool press) {
    Frame([=](kel::InputState& in) {
      in.MouseMove({900.0f, y});
      if (press) in.MouseButtonEvent(kel::MouseButton::left, true);
    });
  };
  mouse(300.0f, true);
  // The press itself sets the starting point and scrolls nothing. From there 300 to 310 adds 10,
  // 310 to 330 adds 20, and 330 to 320 takes 10 away.
  EXPECT_EQ(console->scrollViewVector.y, 100.0f);
  mouse(310.0f, false);
  EXPECT_EQ(console->scrollViewVector.y, 110.0f);
  mouse(330.0f, false);
  EXPECT_EQ(console->scrollViewVector.y, 130.0f);
  mouse(330.0f, false);  // held still: the view stays
  EXPECT_EQ(console->scrollViewVector.y, 130.0f);
  mouse(320.0f, false);
  EXPECT_EQ(console->scrollViewVector.y, 120.0f);
  Frame([](kel::InputState& in) { in.MouseButtonEvent(kel::MouseButton::left, false); });
  mouse(700.0f, true);  // a new press far away does not jump
  mouse(690.0f, false);
  // The drag is measured from the new press at 700, so 690 gives -10 and the view goes from 120 to
  // 110.
  EXPECT_EQ(console->scrollViewVector.y, 110.0f);
  EXPECT_EQ(console->oldDrag, -10.0f);
}

TEST_F(ConsoleTest, CollectsFromOtherThreadsWhileEnabledAndHidden) {
  SimpleDebugConsole* console = Make({1920, 1080});
  constexpr int kLines = 2000;
  std::thread writer([] {
    for (int i = 0; i < kLines; ++i) kel::log::Info("from the worker " + std::to_string(i));
  });
  // The frame limit turns a lost line into a failed check instead of an endless loop.
  for (int f = 0; f < 100000 && console->logs.size() < kLines; ++f) Frame();  // hidden: ticks take the lines
  writer.join();
  // Takes any lines still waiting after the writer has ended.
  Frame();
  ASSERT_EQ(console->logs.size(), static_cast<size_t>(kLines));
  for (int i = 0; i < kLines; ++i) {
    // The newest line is at index 0, so with 2000 lines index 0 holds number 1999 and index 1999
    // holds number 0.
    ASSERT_EQ(console->logs[i].log, "from the worker " + std::to_string(kLines - 1 - i));
  }

  console->SetEnabled(false);
  kel::log::Info("while disabled");
  // A direct call is still accepted while the console is disabled, but the logged line above is
  // not collected. That is why the total grows by one and not by two.
  console->LogThreadedHandler("handed in", " directly", LogKind::warning);
  Frame();
  console->SetEnabled(true);
  Frame();
  EXPECT_EQ(console->logs.front().log, "handed in directly");
  EXPECT_EQ(console->logs.size(), static_cast<size_t>(kLines) + 1);
}

TEST_F(ConsoleTest, ALineWrittenWhileTheConsoleGoesAwayHarmsNothing) {
  SimpleDebugConsole* console = Make({1920, 1080});
  // Atomic because the writer reads it while this thread sets it.
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    while (!stop) {
      kel::log::Warning("busy");
      std::this_thread::yield();
    }
  });
  for (int i = 0; i < 5; ++i) Frame();
  // The owner is destroyed while the writer keeps logging, and the frames after it give lines time
  // to arrive with the console gone.
  scene.Destroy(&console->Owner());
  for (int i = 0; i < 5; ++i) Frame();
  stop = true;
  // The writer uses stop by reference, so it must end before this function returns.
  writer.join();
  EXPECT_EQ(scene.Find("Console"), nullptr);
}

}  // namespace
