// The immediate-mode interface, headless: passes, controls answering the pointer, rows and the
// scroll view's limits.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/gui.h"
#include "platform/gui/gui_backend.h"
#include "platform/gui/gui_passes.h"
#include "support/gui_frames.h"

namespace {

namespace gui = kel::gui;

// A component whose pass runs `draw`.
class Drawer : public kel::Component {
 public:
  std::function<void()> draw;
  void Draw() {
    if (draw) draw();
  }
};

Drawer* AddDrawer(kel::Scene& scene, const std::string& name, std::function<void()> draw) {
  auto* d = scene.CreateObject(name)->AddComponent<Drawer>();
  d->draw = std::move(draw);
  scene.System<kel::GuiPasses>().Add<&Drawer::Draw>(d);
  return d;
}

kel::Vec2 CentreOf(const gui::Rect& r, float screen_height) {
  return {r.x + r.width * 0.5f, screen_height - (r.y + r.height * 0.5f)};
}

TEST(Gui, PassesRunInOrderInsideFramesOnlyWhileTheInterfaceRuns) {
  kel::Scene scene;
  scene.System<kel::InputState>().SetScreenSize({800.0f, 600.0f});
  std::vector<std::string> log;
  auto note = [&](const char* who) {
    return [&log, who] {
      const kel::Vec2 size = gui::DisplaySize();
      log.push_back(std::string(who) + (gui::InFrame() ? " in " : " out ") + std::to_string(int(size.x)) + "x" +
                    std::to_string(int(size.y)));
    };
  };
  Drawer* a = AddDrawer(scene, "A", note("a"));
  Drawer* b = AddDrawer(scene, "B", note("b"));

  test::GuiFrame(scene);  // no interface yet: nothing runs
  EXPECT_TRUE(log.empty());
  {
    test::HeadlessGui interface;
    test::GuiFrame(scene);
    EXPECT_EQ(log, (std::vector<std::string>{"a in 800x600", "b in 800x600"}));
    EXPECT_FALSE(gui::InFrame());
    EXPECT_FALSE(gui::Button("Outside", gui::SkinButton(), 10, 10));
    EXPECT_EQ(gui::DisplaySize(), kel::Vec2(0.0f));

    log.clear();
    scene.System<kel::GuiPasses>().Remove<&Drawer::Draw>(a);
    scene.Destroy(&b->Owner());  // gone at the end of the next scene frame, before the interface's
    test::GuiFrame(scene);
    EXPECT_TRUE(log.empty());
  }
  EXPECT_FALSE(gui::BackendRunning());
}

TEST(Gui, ButtonsClickOnReleaseTogglesFlipAndAFlexibleSpacePushesToTheRight) {
  test::HeadlessGui interface;
  kel::Scene scene;
  const kel::Vec2 screen{1000.0f, 500.0f};
  scene.System<kel::InputState>().SetScreenSize(screen);
  int go_clicks = 0;
  bool flag = false;
  AddDrawer(scene, "Panel", [&] {
    gui::BeginArea("Panel##1", gui::Rect{100, 50, 800, 400});
    gui::BeginRow();
    if (gui::Button("Go", gui::SkinButton(), 120, 40)) ++go_clicks;
    flag = gui::Toggle(flag, "Flag", gui::SkinToggle(), 130, 40);
    gui::FlexibleSpace();
    gui::Button("End", gui::SkinButton(), 100, 40);
    gui::EndRow();
    gui::EndArea();
  });
  test::GuiFrame(scene);
  test::GuiFrame(scene);  // the row's right end is known from the first frame on

  gui::Rect panel, go, toggle, end;
  ASSERT_TRUE(gui::LastRect("Panel", panel));
  ASSERT_TRUE(gui::LastRect("Go", go));
  ASSERT_TRUE(gui::LastRect("Flag", toggle));
  ASSERT_TRUE(gui::LastRect("End", end));
  EXPECT_EQ(panel, (gui::Rect{100, 50, 800, 400}));
  EXPECT_EQ(go.width, 120.0f);
  EXPECT_EQ(toggle.height, 40.0f);
  EXPECT_EQ(go.y, toggle.y);
  EXPECT_EQ(end.y, go.y);
  EXPECT_LT(go.x + go.width, toggle.x);
  EXPECT_NEAR(end.x + end.width, panel.x + panel.width, 16.0f);  // at the right, inside the padding

  test::GuiFrame(scene, [&](kel::InputState& in) {
    in.MouseMove(CentreOf(go, screen.y));
    in.MouseButtonEvent(kel::MouseButton::left, true);
  });
  EXPECT_EQ(go_clicks, 0);  // pressed, not yet released
  test::GuiFrame(scene, [](kel::InputState& in) { in.MouseButtonEvent(kel::MouseButton::left, false); });
  EXPECT_EQ(go_clicks, 1);

  test::Click(scene, CentreOf(toggle, screen.y));
  EXPECT_TRUE(flag);
  test::Click(scene, CentreOf(toggle, screen.y));
  EXPECT_FALSE(flag);
  test::Click(scene, {5.0f, 5.0f});  // outside every control
  EXPECT_EQ(go_clicks, 1);
  EXPECT_FALSE(flag);

  // A finger works as the pointer when no mouse button is held.
  test::GuiFrame(scene, [&](kel::InputState& in) { in.TouchDown(3, CentreOf(go, screen.y)); });
  test::GuiFrame(scene, [&](kel::InputState& in) { in.TouchUp(3, CentreOf(go, screen.y)); });
  EXPECT_EQ(go_clicks, 2);
}

TEST(Gui, AScrollViewHoldsItsOffsetWithinTheContent) {
  test::HeadlessGui interface;
  kel::Scene scene;
  scene.System<kel::InputState>().SetScreenSize({400.0f, 300.0f});
  kel::Vec2 asked{0.0f, 1.0e6f};
  kel::Vec2 used{-1.0f};
  AddDrawer(scene, "List", [&] {
    gui::BeginArea("List", gui::Rect{0, 0, 400, 300});
    used = gui::BeginScrollView(asked, 40.0f);
    for (int i = 0; i < 100; ++i) gui::Label("line " + std::to_string(i), gui::SkinLabel());
    gui::EndScrollView();
    gui::Button("Below", gui::SkinButton(), 100, 40);
    gui::EndArea();
  });
  test::GuiFrame(scene);
  EXPECT_EQ(used.y, 0.0f);  // the content's height is not known before it has been laid out once
  test::GuiFrame(scene);
  gui::Rect first, last, below;
  ASSERT_TRUE(gui::LastRect("line 0", first));
  ASSERT_TRUE(gui::LastRect("line 99", last));
  ASSERT_TRUE(gui::LastRect("Below", below));
  EXPECT_GT(used.y, 100 * 10.0f);
  EXPECT_LT(first.y, 0.0f);                                   // scrolled out at the top
  EXPECT_LE(last.y + last.height, below.y);                   // the end shows above the footer
  EXPECT_GT(last.y + last.height, below.y - 2 * last.height);  // and no further
  const float bottom = used.y;

  asked = {30.0f, -50.0f};
  test::GuiFrame(scene);
  EXPECT_EQ(used, kel::Vec2(0.0f));
  asked.y = 40.0f;
  test::GuiFrame(scene);
  EXPECT_EQ(used.y, 40.0f);
  EXPECT_LT(used.y, bottom);
}

}  // namespace
