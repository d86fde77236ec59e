// The joystick mover on a real navigation mesh, the following camera, and the pin with its
// drop button, in real scenes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_walkable.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"
#include "prototype/camera_move.h"
#include "prototype/move_system.h"
#include "prototype/pin.h"

namespace {

using kel::Vec3;

// A player stands at the middle of a flat walkable ground, with the mover wired to a stick and a
// navigation agent. Each test sets the stick, runs frames and reads the result from the agent's
// transform. The two callbacks only count, so a test can tell one change of state from a report
// repeated on every frame.
class JoystickMover : public ::testing::Test {
 protected:
  kel::Scene scene;
  kel::Joystick* stick = nullptr;
  MoveSystem* mover = nullptr;
  kel::NavAgent* agent = nullptr;
  int starts = 0, stops = 0;

  void SetUp() override {
    kel::SceneObject* ground = scene.CreateObject("Ground");
    ground->transform().SetPosition(Vec3(0, -0.5f, 0));
    // A box 1 high centred at y = -0.5 has its top at y = 0, and a width of 30 puts the edges at
    // -15 and 15 in x and z.
    ground->AddComponent<kel::BoxCollider>()->size = Vec3(30, 1, 30);
    ground->AddComponent<kel::NavWalkable>();
    stick = scene.CreateObject("Stick")->AddComponent<kel::Joystick>();
    kel::SceneObject* player = scene.CreateObject("Player");
    agent = player->AddComponent<kel::NavAgent>();
    mover = player->AddComponent<MoveSystem>();
    mover->speed = 3.0f;
    mover->joystickControl = stick;
    mover->navigationAgent = agent;
    mover->SetIsMove([this] { ++starts; });
    mover->SetIsStop([this] { ++stops; });
    // The first frame runs with the stick at rest, before a test deflects it.
    scene.Frame(1 / 60.f);
  }
  Vec3 Pos() const { return agent->transform().Position(); }
  Vec3 Facing() const { return agent->transform().Forward(); }
};

TEST_F(JoystickMover, StickUpMovesAlongMinusXAndRightAlongPlusZAtSpeed) {
  stick->SetValues(0.0f, 1.0f);
  for (int i = 0; i < 60; ++i) scene.Frame(1 / 60.f);
  EXPECT_NEAR(Pos().x, -3.0f, 1e-3f);
  EXPECT_NEAR(Pos().z, 0.0f, 1e-3f);
  EXPECT_NEAR(Facing().x, -1.0f, 1e-4f);
  // Half a deflection gives half the speed: 0.5 * 3 units/s over 60 frames of 1/60 s is 1.5 units
  // along z, while x stays at the -3 reached by the first leg.
  stick->SetValues(0.5f, 0.0f);
  for (int i = 0; i < 60; ++i) scene.Frame(1 / 60.f);
  EXPECT_NEAR(Pos().x, -3.0f, 1e-3f);
  EXPECT_NEAR(Pos().z, 1.5f, 1e-3f);
  EXPECT_NEAR(Facing().z, 1.0f, 1e-4f);
  EXPECT_EQ(starts, 1);  // one start for the whole deflected stretch
  EXPECT_EQ(stops, 0);
  EXPECT_TRUE(mover->Move());
}

TEST_F(JoystickMover, ReleasingStopsOnceAndKeepsTheLastFacing) {
  struct Case {
    const char* name;
    float h, v;
  };
  // 7e-6 squared is 4.9e-11, below the 1e-10 that counts as no input.
  for (const Case c : {Case{"released", 0.0f, 0.0f}, Case{"a deflection too small to count", 7e-6f, 0.0f}}) {
    SCOPED_TRACE(c.name);
    // Stick up is -x and stick right is +z, so (-1, -1) walks towards (1, 0, -1), the facing
    // expected below.
    stick->SetValues(-1.0f, -1.0f);
    scene.Frame(1 / 60.f);
    const Vec3 facing = Facing();
    // Both cases share one fixture and its counters, so the stop is measured against the count
    // before the release.
    const int stops_before = stops;
    stick->SetValues(c.h, c.v);
    // Ten idle frames would expose a stop callback that fires on every frame without input.
    for (int i = 0; i < 10; ++i) scene.Frame(1 / 60.f);
    EXPECT_EQ(stops, stops_before + 1);
    EXPECT_FALSE(mover->Move());
    EXPECT_NEAR(glm::length(Facing() - facing), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(facing - glm::normalize(Vec3(1, 0, -1))), 0.0f, 1e-4f);
  }
  // One start per case; the tiny deflection did not count as another.
  EXPECT_EQ(starts, 2);
}

TEST_F(JoystickMover, AOneShotCallbackMayClearItselfWhileItRuns) {
  // Each callback clears itself, then still uses what it holds (big enough to live on the heap).
  std::vector<std::string> heard;
  const std::string start_note(40, 's'), stop_note(40, 'p');
  // Clearing the callback replaces the stored function while it is running. The push_back after it
  // still reads the captured string, which would already be destroyed if nothing kept the running
  // function alive.
  mover->SetIsMove([this, &heard, start_note] {
    mover->SetIsMove(nullptr);
    heard.push_back(start_note);
  });
  mover->SetIsStop([this, &heard, stop_note] {
    mover->SetIsStop(nullptr);
    heard.push_back(stop_note);
  });
  // The second round starts and stops again with both callbacks gone, so each note must still be
  // heard only once.
  for (int round = 0; round < 2; ++round) {
    stick->SetValues(1.0f, 0.0f);
    scene.Frame(1 / 60.f);
    stick->Release();
    scene.Frame(1 / 60.f);
  }
  EXPECT_EQ(heard, (std::vector<std::string>{start_note, stop_note}));
  EXPECT_FALSE(mover->IsMove());
  EXPECT_FALSE(mover->IsStop());
}

TEST_F(JoystickMover, TheMeshEdgeStopsItAndTheCameraFollowsAtItsOwnHeight) {
  kel::SceneObject* camera = scene.CreateObject("Camera");
  camera->transform().SetPosition(Vec3(4, 10, -6));
  auto* follow = camera->AddComponent<CameraMove>();
  follow->cameraTransform = &camera->transform();
  follow->target = &agent->transform();
  // The camera takes its offset from the target in this frame, so its position has to be set
  // before it.
  scene.Frame(1 / 60.f);
  EXPECT_EQ(follow->offset, Vec3(4, 10, -6) - Pos());
  stick->SetValues(1.0f, 0.0f);
  for (int i = 0; i < 60 * 8; ++i) scene.Frame(1 / 60.f);  // 24 units asked; the ground ends at 15
  EXPECT_LT(Pos().z, 15.0f);
  // The lower bound lets the agent halt up to 1.5 units short of the edge, but no earlier.
  EXPECT_GT(Pos().z, 13.5f);
  EXPECT_NEAR(camera->transform().Position().x, Pos().x + 4.0f, 1e-4f);
  EXPECT_NEAR(camera->transform().Position().z, Pos().z - 6.0f, 1e-4f);
  EXPECT_FLOAT_EQ(camera->transform().Position().y, 10.0f);
}

// A pin lies at the origin and a tagged player is moved onto and off it by hand. The pin changes
// parent when it is taken or dropped, and the drop button is shown only while it is carried.
class PinTest : public ::testing::Test {
 protected:
  kel::Scene scene;
  kel::SceneObject* player = nullptr;
  kel::SceneObject* hand = nullptr;
  Pin* pin = nullptr;
  kel::Button* button = nullptr;

  void SetUp() override {
    kel::SceneObject* drop = scene.CreateObject("Drop");
    button = drop->AddComponent<kel::Button>();
    drop->SetActive(false);
    player = scene.CreateObject("Player");
    player->SetTag("Player");
    // Far enough from the pin that the first frame does not pick it up.
    player->transform().SetPosition(Vec3(-5, 0, 0));
    player->AddComponent<kel::CapsuleCollider>();
    // A child made before the hand, so a pin hung on the player's first child would fail
    // Carried().
    scene.CreateObject("Body", player);
    hand = scene.CreateObject("Hand", player);
    hand->transform().SetLocalPosition(Vec3(0, 0.5f, 0));  // inside the player's capsule
    kel::SceneObject* p = scene.CreateObject("Pin");
    p->transform().SetPosition(Vec3(0, 0, 0));
    // The turn gives the pick-up something to reset: the local angle must read 0 once the pin is
    // in the hand.
    p->transform().SetLocalEuler(Vec3(0, 45, 0));
    p->AddComponent<kel::SphereCollider>()->SetIsTrigger(true);
    pin = p->AddComponent<Pin>();
    pin->button = button;
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(1 / 60.f);
  }
  // Puts the player at x directly, without passing the points between; the frames after it let
  // physics notice the new overlap.
  void WalkTo(float x) {
    player->transform().SetPosition(Vec3(x, 0, 0));
    Frames(2);  // at least one physics step
  }
  bool Carried() const { return pin->Owner().Parent() == hand; }
};

TEST_F(PinTest, PlayerPicksItUpDropsItAndCannotTakeItAgainForOneSecond) {
  WalkTo(0);
  ASSERT_TRUE(Carried());
  EXPECT_EQ(pin->transform().LocalPosition(), Vec3(0.0f));
  EXPECT_NEAR(pin->transform().LocalEuler().y, 0.0f, 1e-3f);
  EXPECT_TRUE(button->Owner().ActiveSelf());

  WalkTo(3);
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(pin->Owner().Parent(), nullptr);
  EXPECT_NEAR(pin->transform().Position().x, 3.0f, 1e-4f);  // dropped where it was carried
  EXPECT_FALSE(button->Owner().ActiveSelf());
  EXPECT_TRUE(pin->block);

  WalkTo(-5);  // away, and back within the second
  WalkTo(3);
  EXPECT_FALSE(Carried());
  WalkTo(-5);
  // The three walks since the drop took 6 frames, so these 60 bring the total to 66, or 1.1 s. The
  // player waits away from the pin, so taking it needs a new contact.
  Frames(60);  // the block ends one second after the drop
  EXPECT_FALSE(pin->block);
  WalkTo(3);
  EXPECT_TRUE(Carried());
}

TEST_F(PinTest, OthersThanThePlayerLeaveItWhereItIs) {
  // The same body takes the same path as in the test above; only the tag differs.
  player->SetTag("Enemy");
  WalkTo(0);
  EXPECT_FALSE(Carried());
  EXPECT_EQ(pin->transform().Position(), Vec3(0.0f));
  EXPECT_FALSE(button->Owner().ActiveSelf());
  EXPECT_FALSE(button->Click());  // a hidden button cannot be clicked
}

}  // namespace
