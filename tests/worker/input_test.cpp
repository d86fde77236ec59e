// The screen-drag joystick: what a finger on the screen turns into, frame by frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input_state.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_rect.h"
#include "support/game_rig.h"
#include "worker/zub_input.h"

namespace {

using kel::Vec2;

/// Writes the input's events into the log the interface signals go to.
class InputLog : public kel::Component {
 public:
  std::vector<std::string>* log = nullptr;
  void OnStart() { log->push_back("start"); }
  void OnFinish() { log->push_back("finish"); }
  void OnMove(Vec2 m) { log->push_back("move " + std::to_string(int(m.x)) + "," + std::to_string(int(m.y))); }
};

class InputTest : public ::testing::Test, protected test::GameRig {
 protected:
  ZUB_Input* input = nullptr;
  kel::SceneObject* hint = nullptr;

  kel::SceneObject* button = nullptr;

  /// A 200 x 200 pixel button at the bottom left of the 540 x 960 screen (the reference layout
  /// is halved).
  void AddButton() {
    button = Object("Buy");
    auto* rect = button->AddComponent<kel::UiRect>();
    rect->anchor_min = rect->anchor_max = rect->pivot = Vec2(0, 0);
    rect->size = Vec2(400, 400);
    button->AddComponent<kel::Button>();
  }

  void Begin(int32_t saved_hint = -1, bool with_button = false) {
    if (saved_hint != -1) store.Set("ZUB_KELDRON_7__HINT", saved_hint);
    input = Object("Input")->AddComponent<ZUB_Input>();
    installer->INPUT = input;
    hint = Object("Hint");
    input->HINT_TO_HIDE.push_back(hint);
    if (with_button) AddButton();
    LogSignals(test::SignalLog::kGui);
    auto* rec = Object("Log")->AddComponent<InputLog>();
    rec->log = &log;
    input->EVT_INPUT_START.Subscribe<&InputLog::OnStart>(rec);
    input->EVT_INPUT_FINISH.Subscribe<&InputLog::OnFinish>(rec);
    input->EVT_INPUT_MOVE.Subscribe<&InputLog::OnMove>(rec);
    Compose();
    scene.Frame(1 / 60.f);  // first ticks; the storage's own refresh goes out here
    log.clear();
  }
  kel::InputState& In() { return scene.System<kel::InputState>(); }
  /// One frame with the fingers changed by `feed` first.
  template <class Fn>
  void Frame(Fn feed) {
    In().BeginFrame();
    feed(In());
    scene.Frame(1 / 60.f);
  }
  void Frame() {
    Frame([](kel::InputState&) {});
  }
};

TEST_F(InputTest, ADragReportsItsOffsetFromTheStartEveryLaterFrame) {
  Begin();
  Frame([](kel::InputState& in) { in.TouchDown(1, Vec2(100, 200)); });
  EXPECT_EQ(log, (std::vector<std::string>{"start", "gui close_shop"}));
  log.clear();
  Frame([](kel::InputState& in) { in.TouchMove(1, Vec2(130, 160)); });
  Frame();  // the finger holds still away from the start: the offset is reported again
  Frame([](kel::InputState& in) { in.TouchMove(1, Vec2(100, 200)); });  // back on the start point
  Frame([](kel::InputState& in) { in.TouchMove(1, Vec2(90, 200)); });
  Frame([](kel::InputState& in) { in.TouchUp(1, Vec2(90, 200)); });
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"move 30,-40", "move 30,-40", "move -10,0", "finish"}));
}

TEST_F(InputTest, AOneFrameTouchStartsAndFinishesWithoutAMove) {
  Begin();
  Frame([](kel::InputState& in) {
    in.TouchDown(1, Vec2(10, 10));
    in.TouchUp(1, Vec2(40, 10));  // lifted before the frame ran
  });
  EXPECT_EQ(log, (std::vector<std::string>{"start", "gui close_shop"}));
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"start", "gui close_shop", "finish"}));
  Frame();
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(InputTest, OnlyTheFirstFingerSteersAndTheDragLastsWhileAnyIsDown) {
  Begin();
  Frame([](kel::InputState& in) { in.TouchDown(1, Vec2(100, 100)); });
  Frame([](kel::InputState& in) { in.TouchDown(2, Vec2(500, 500)); });
  Frame([](kel::InputState& in) { in.TouchMove(2, Vec2(600, 600)); });
  EXPECT_EQ(log, (std::vector<std::string>{"start", "gui close_shop"}));  // finger 1 has not moved
  Frame([](kel::InputState& in) { in.TouchUp(1, Vec2(100, 100)); });
  Frame();  // finger 2 now leads, measured from the drag's start
  Frame([](kel::InputState& in) { in.TouchUp(2, Vec2(600, 600)); });
  EXPECT_EQ(log, (std::vector<std::string>{"start", "gui close_shop", "move 500,500", "move 500,500", "finish"}));
}

TEST_F(InputTest, EveryTouchDownClosesTheShopAndSavesTheHintAsSeen) {
  Begin();
  EXPECT_TRUE(hint->ActiveSelf());
  EXPECT_EQ(store.Get("ZUB_KELDRON_7__HINT", -1), -1);
  for (int i = 0; i < 2; ++i) {
    Frame([](kel::InputState& in) { in.TouchDown(1, Vec2(5, 5)); });
    EXPECT_FALSE(hint->ActiveSelf());
    EXPECT_EQ(store.Get("ZUB_KELDRON_7__HINT", -1), 0);
    Frame([](kel::InputState& in) { in.TouchUp(1, Vec2(5, 5)); });
    store.Set("ZUB_KELDRON_7__HINT", 9);  // each touch down saves it again
  }
  EXPECT_EQ(log, (std::vector<std::string>{"start", "gui close_shop", "finish", "start", "gui close_shop", "finish"}));
}

TEST_F(InputTest, ADragThatStartsOnAButtonRaisesNothing) {
  Begin(-1, /*with_button=*/true);
  Frame([](kel::InputState& in) { in.TouchDown(1, Vec2(50, 50)); });
  Frame([](kel::InputState& in) { in.TouchMove(1, Vec2(300, 500)); });  // off the button, still selected
  Frame();
  Frame([](kel::InputState& in) { in.TouchUp(1, Vec2(300, 500)); });
  Frame();
  EXPECT_TRUE(log.empty()) << log.front();
  EXPECT_TRUE(hint->ActiveSelf());

  // The next touch on open ground clears the selection and starts a drag in the same frame.
  Frame([](kel::InputState& in) { in.TouchDown(1, Vec2(300, 500)); });
  EXPECT_EQ(log, (std::vector<std::string>{"start", "gui close_shop"}));
}

TEST_F(InputTest, OverTheInterfaceADragKeepsItsLastOffset) {
  Begin(-1, /*with_button=*/true);
  Frame([](kel::InputState& in) { in.TouchDown(1, Vec2(300, 300)); });
  Frame([](kel::InputState& in) { in.TouchMove(1, Vec2(310, 290)); });
  Frame([](kel::InputState& in) { in.TouchMove(1, Vec2(100, 100)); });  // onto the button
  Frame([](kel::InputState& in) { in.TouchUp(1, Vec2(100, 100)); });      // lifted there
  Frame();
  Frame([](kel::InputState& in) { in.TouchDown(1, Vec2(400, 400)); });  // elsewhere: the old drag ends
  EXPECT_EQ(log, (std::vector<std::string>{"start", "gui close_shop", "move 10,-10", "move 10,-10", "move 10,-10",
                                           "finish", "start", "gui close_shop"}));
}

TEST_F(InputTest, ASeenHintIsHiddenAtWake) {
  Begin(0);
  EXPECT_FALSE(hint->ActiveSelf());
}

}  // namespace
