// Interface layout (rectangles against the 1080 x 1920 reference) and the pointer: what is over
// the interface, which button is selected, and clicks on release.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/scene_loader.h"
#include "platform/input/input_state.h"
#include "platform/ui/button.h"
#include "platform/ui/interface.h"
#include "platform/ui/ui_rect.h"

namespace {

using kel::Rect;
using kel::Vec2;

// Sizes and positions are in reference units, scaled by the smaller of width / 1080 and height /
// 1920. For 1920 x 1080 that is 0.5625, so 160 units become 90 pixels. Anchors are fractions of
// the parent and size is added to the span between them: on a 540 wide screen, stretched with -40
// gives 540 - 20 = 520.
TEST(UiRect, LaysOutAgainstTheReferenceScreenAndItsParents) {
  const struct {
    const char* what;
    Vec2 screen;
    Vec2 anchor_min, anchor_max, pivot, size, position;
    Rect expected;
  } cases[] = {
      {"centred, reference screen", {1080, 1920}, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 100}, {0, 0}, {490, 910, 100, 100}},
      {"centred, half-size screen", {540, 960}, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 100}, {0, 0}, {245, 455, 50, 50}},
      {"stretched over the screen", {540, 960}, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0, 540, 960}},
      {"stretched, inset by size", {540, 960}, {0, 0}, {1, 1}, {.5f, .5f}, {-40, -40}, {0, 0}, {10, 10, 520, 940}},
      {"bottom left corner", {540, 960}, {0, 0}, {0, 0}, {0, 0}, {200, 100}, {20, 30}, {10, 15, 100, 50}},
      {"top right, taller screen", {1080, 2400}, {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -20}, {860, 2280, 200, 100}},
      {"wide screen matches height", {1920, 1080}, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {160, 160}, {0, 0}, {915, 495, 90, 90}},
      {"bottom strip", {540, 960}, {0, 0}, {1, 0}, {.5f, 0}, {0, 600}, {0, 0}, {0, 0, 540, 300}},
  };
  kel::Scene scene;
  for (const auto& c : cases) {
    // Each rectangle sits on an object without a parent, so it is laid out directly against the
    // screen passed in below.
    auto* r = scene.CreateObject(c.what)->AddComponent<kel::UiRect>();
    r->anchor_min = c.anchor_min;
    r->anchor_max = c.anchor_max;
    r->pivot = c.pivot;
    r->size = c.size;
    r->position = c.position;
    // The screen size is an argument here, so one scene serves all the cases without touching the
    // input state.
    EXPECT_EQ(r->ScreenRectFor(c.screen), c.expected) << c.what;
  }
}

// Group has no rectangle and is passed over, so Close is laid out against Bar. At scale 0.5 Bar is
// 150 high and hangs from the top: y = 960 - 150 = 810. Close is anchored at Bar's right edge,
// halfway up, (540, 885): x = 540 - 5 - 100 = 435 and y = 885 - 25 = 860.
TEST(UiRect, NestsUnderTheNearestParentWithARect) {
  kel::Scene scene;
  scene.System<kel::InputState>().SetScreenSize({540, 960});
  kel::LoadError error;
  const std::string text = R"({"objects": [
    {"name": "Bar", "components": [{"type": "UiRect", "anchor_min": [0, 1], "anchor_max": [1, 1], "pivot": [0.5, 1],
                                    "size": [0, 300]}],
     "children": [{"name": "Group", "children": [
       {"name": "Close", "components": [{"type": "UiRect", "anchor_min": [1, 0.5], "anchor_max": [1, 0.5],
                                         "pivot": [1, 0.5], "size": [200, 100], "position": [-10, 0]}]}]}]}]})";
  ASSERT_TRUE(kel::SceneLoader::LoadText(scene, text, "hud.json", ".", error)) << error.ToString();
  EXPECT_EQ(scene.Find("Bar")->GetComponent<kel::UiRect>()->ScreenRect(), (Rect{0, 810, 540, 150}));
  EXPECT_EQ(scene.Find("Bar/Group/Close")->GetComponent<kel::UiRect>()->ScreenRect(), (Rect{435, 860, 100, 50}));
}

TEST(UiRect, AFileWithAnchorsTheWrongWayRoundIsRefused) {
  kel::Scene scene;
  kel::LoadError error;
  // Only x is reversed, 1 against 0, while y is in order, so one bad axis is enough for a refusal.
  const std::string text =
      R"({"objects": [{"name": "Bad", "components": [{"type": "UiRect", "anchor_min": [1, 0], "anchor_max": [0, 1]}]}]})";
  EXPECT_FALSE(kel::SceneLoader::LoadText(scene, text, "hud.json", ".", error));
  // The message has to name the field, so that whoever wrote the file can find the mistake.
  EXPECT_NE(error.ToString().find("anchor_min"), std::string::npos) << error.ToString();
}

/// Records, in every tick, what game code would read about the interface.
class Probe : public kel::Component {
 public:
  bool over = false;
  std::string selected;
  int clicks = 0;
  // Reading happens inside the tick and not after the frame, so the test checks that the pointer
  // has been dealt with before game code runs.
  void Tick() override {
    over = kel::PointerOverInterface(GetScene());
    kel::SceneObject* s = kel::SelectedObject(GetScene());
    // No selection is recorded as an empty name, which lets the tables compare plain text.
    selected = s ? s->Name() : "";
  }
  void OnClick() { ++clicks; }
};

// A bottom panel (a raycast target) holding the Buy button, under a decoration that is no target,
// and a Locked button that is not interactable; a hidden Secret button higher up.
const char* const kHud = R"({"objects": [
  {"name": "Canvas", "children": [
    {"name": "Panel", "components": [{"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 0], "pivot": [0.5, 0],
                                      "size": [0, 600]}],
     "children": [
       {"name": "Buy", "components": [{"type": "UiRect", "anchor_min": [0.25, 0.5], "anchor_max": [0.25, 0.5],
                                       "size": [300, 200]}, {"type": "Button"}],
        "children": [{"name": "Shine", "components": [{"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1],
                                                       "size": [0, 0], "raycast_target": false}]}]},
       {"name": "Locked", "components": [{"type": "UiRect", "anchor_min": [0.75, 0.5], "anchor_max": [0.75, 0.5],
                                          "size": [300, 200]}, {"type": "Button", "interactable": false}]}]},
    {"name": "Secret", "active": false, "components": [{"type": "UiRect", "anchor_min": [0.5, 0.8],
                                                        "anchor_max": [0.5, 0.8], "size": [400, 200]},
                                                       {"type": "Button"}]}]}]})";

// One frame: the input that arrives before it and what the probe must have seen by its end. Clicks
// are a running total, so a step without a new click repeats the number before it.
struct Step {
  const char* input;  // "down AT", "move AT", "up", "mouse down AT", "mouse up", "mouse AT", "hide Buy", "-"
  bool over;
  const char* selected;
  int clicks;  // on Buy, so far
};
struct PointerCase {
  const char* name;
  std::vector<Step> steps;
};

class PointerTable : public testing::TestWithParam<PointerCase> {};

// Each case loads a fresh scene and plays its steps in order. Selection and click count carry over
// from step to step within a case, but not between cases.
TEST_P(PointerTable, OverSelectedAndClicksAsTicksSeeThem) {
  kel::Scene scene;
  kel::InputState& in = scene.System<kel::InputState>();
  in.SetScreenSize({540, 960});
  kel::LoadError error;
  ASSERT_TRUE(kel::SceneLoader::LoadText(scene, kHud, "hud.json", ".", error)) << error.ToString();
  auto* probe = scene.CreateObject("Probe")->AddComponent<Probe>();
  // The probe listens to Buy alone, so presses on Locked or Secret could show in the selection but
  // never in the click count.
  scene.Find("Canvas/Panel/Buy")->GetComponent<kel::Button>()->on_click.Subscribe<&Probe::OnClick>(probe);
  auto at = [&](const std::string& where) -> Vec2 {
    // The panel is 600 units high, 300 pixels at this scale, and Secret is centred at 0.8 * 960 =
    // 768, so y = 600 hits neither.
    if (where == "empty") return {270, 600};  // above the panel, below the hidden button
    // Secret and Panel sit directly under Canvas, and other names are looked up inside the panel.
    // Secret is found although it is inactive, which the case pressing on it needs.
    const std::string path = where == "Secret" ? "Canvas/Secret" : where == "Panel" ? "Canvas/Panel" : "Canvas/Panel/" + where;
    // The size must match the one given to SetScreenSize above, or the pointer would miss the
    // elements it aims at.
    return scene.Find(path)->GetComponent<kel::UiRect>()->ScreenRectFor({540, 960}).Center();
  };
  int frame = 0;
  for (const Step& s : GetParam().steps) {
    // The text picks one branch by its prefix, and the substr offsets below are the prefix
    // lengths, such as 12 for "second down ". The longer "mouse down " and "mouse up" are tested
    // before plain "mouse ", which would otherwise take them for a place name. "-" matches nothing
    // and gives a frame without input.
    const std::string input = s.input;
    in.BeginFrame();
    if (input.rfind("down ", 0) == 0) in.TouchDown(0, at(input.substr(5)));
    else if (input.rfind("second down ", 0) == 0) in.TouchDown(1, at(input.substr(12)));
    else if (input.rfind("move ", 0) == 0) in.TouchMove(0, at(input.substr(5)));
    else if (input == "up") in.TouchUp(0, in.GetTouch(0).position);
    else if (input == "tap Buy") {
      // Both events fall into one frame. The input state shows the press now and the lift in the
      // next frame, so the click is expected one step later.
      in.TouchDown(0, at("Buy"));
      in.TouchUp(0, at("Buy"));
    } else if (input.rfind("mouse down ", 0) == 0) {
      // The pointer moves first, so that the press lands on the target and not on its previous
      // position.
      in.MouseMove(at(input.substr(11)));
      in.MouseButtonEvent(kel::MouseButton::left, true);
    } else if (input == "mouse up") in.MouseButtonEvent(kel::MouseButton::left, false);
    else if (input.rfind("mouse ", 0) == 0) in.MouseMove(at(input.substr(6)));
    else if (input == "hide Buy") scene.Find("Canvas/Panel/Buy")->SetActive(false);
    // Runs after BeginFrame and the events, so the interface and the probe's tick both see this
    // step's input.
    scene.Frame(1.0f / 60.0f);
    ++frame;
    EXPECT_EQ(probe->over, s.over) << "frame " << frame << ": " << input;
    EXPECT_EQ(probe->selected, s.selected) << "frame " << frame << ": " << input;
    EXPECT_EQ(probe->clicks, s.clicks) << "frame " << frame << ": " << input;
  }
}

// Over needs a pressed pointer or one released in this frame: a mouse merely resting on Buy gives
// false. A release clicks only if it is over the button that was pressed, but leaving and coming
// back is allowed. The selection outlives the release and is cleared by the next press elsewhere.
// Shine covers Buy without blocking it, as it is no raycast target. Once Buy is hidden the pointer
// is still over, because the panel lies beneath, but the release no longer clicks.
INSTANTIATE_TEST_SUITE_P(
    Interface, PointerTable,
    testing::Values(
        PointerCase{"TapClicksOnReleaseAndKeepsTheSelection",
                    {{"down Buy", true, "Buy", 0}, {"up", true, "Buy", 1}, {"-", false, "Buy", 1}}},
        PointerCase{"OneFrameTapClicksInTheFrameItEnds", {{"tap Buy", true, "Buy", 0}, {"-", true, "Buy", 1}, {"-", false, "Buy", 1}}},
        PointerCase{"ReleaseOutsideDoesNotClick",
                    {{"down Buy", true, "Buy", 0}, {"move empty", false, "Buy", 0}, {"up", false, "Buy", 0}}},
        PointerCase{"DragBackOntoTheButtonClicks",
                    {{"down Buy", true, "Buy", 0}, {"move empty", false, "Buy", 0}, {"move Buy", true, "Buy", 0},
                     {"up", true, "Buy", 1}}},
        PointerCase{"PressOnNothingClearsTheSelectionBeforeTicks",
                    {{"tap Buy", true, "Buy", 0}, {"-", true, "Buy", 1}, {"down empty", false, "", 1}, {"up", false, "", 1}}},
        PointerCase{"PressOnThePanelClearsTheSelectionButIsOver",
                    {{"tap Buy", true, "Buy", 0}, {"-", true, "Buy", 1}, {"down Panel", true, "", 1}}},
        PointerCase{"PressOnTheLockedButtonSelectsNothing",
                    {{"down Locked", true, "", 0}, {"up", true, "", 0}, {"-", false, "", 0}}},
        PointerCase{"HiddenElementsAreNotHit", {{"down Secret", false, "", 0}, {"up", false, "", 0}}},
        PointerCase{"OnlyTheFirstTouchCounts",
                    {{"down empty", false, "", 0}, {"second down Buy", false, "", 0}, {"up", false, "", 0}}},
        PointerCase{"AHiddenSelectionReadsEmpty", {{"down Buy", true, "Buy", 0}, {"hide Buy", true, "", 0}, {"up", true, "", 0}}},
        PointerCase{"MouseClicksWhileNoFingerIsDown",
                    {{"mouse Buy", false, "", 0}, {"mouse down Buy", true, "Buy", 0}, {"mouse up", true, "Buy", 1},
                     {"-", false, "Buy", 1}}}),
    [](const testing::TestParamInfo<PointerCase>& info) { return std::string(info.param.name); });

}  // namespace
