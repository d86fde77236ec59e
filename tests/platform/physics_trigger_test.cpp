// Trigger contacts on the real collision library: enter, stay and exit steps, who takes part,
// and handlers that change the scene in the middle of a dispatch.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/scene.h"

namespace kel {
namespace {

using Log = std::vector<std::string>;

/// Writes "<step>:<object>.<call> <other object>" for each trigger call.
class TriggerLog : public Component {
 public:
  // Both pointers are borrowed from the test and read without a check, so they must be set before
  // the first trigger call. Sharing one log across objects records the order of calls between
  // them.
  Log* log = nullptr;
  int* step = nullptr;
  std::function<void(Collider&)> on_enter;
  void OnTriggerEnter(Collider& other) override {
    // Noted before the handler runs, so the line is in the log even if the handler hides or
    // destroys an object.
    Note("enter", other);
    if (on_enter) on_enter(other);
  }
  void OnTriggerStay(Collider& other) override { Note("stay", other); }
  void OnTriggerExit(Collider& other) override { Note("exit", other); }

 private:
  void Note(const char* what, Collider& other) {
    log->push_back(std::to_string(*step) + ":" + Owner().Name() + "." + what + " " + other.Owner().Name());
  }
};

class PhysicsTriggers : public ::testing::Test {
 protected:
  Scene scene;
  Log log;
  int step = 0;

  // Creation order matters to callers: the older object's calls come first in each contact, so the
  // expected logs list the object made first ahead of the other.
  template <class C>
  C* Make(const std::string& name, const Vec3& pos, bool trigger) {
    SceneObject* o = scene.CreateObject(name);
    o->transform().SetPosition(pos);
    C* c = o->AddComponent<C>();
    c->SetIsTrigger(trigger);
    auto* l = o->AddComponent<TriggerLog>();
    l->log = &log;
    l->step = &step;
    return c;
  }
  /// One frame with exactly one physics step.
  void Step() {
    // Counted up before the frame, so calls made during the first step are labelled 1.
    ++step;
    scene.Frame(Scene::kPhysicsStep);
  }
};

TEST_F(PhysicsTriggers, WalkingThroughGivesEnterOnceThenStayThenExitOnce) {
  auto* gate = Make<BoxCollider>("Gate", Vec3(0, 0, 0), true);
  gate->size = Vec3(2.0f);
  gate->Refresh();
  auto* walker = Make<SphereCollider>("Walker", Vec3(-3.05f, 0, 0), false);
  Log expected;
  bool inside_before = false;
  // The walker goes from -2.95 to 3.95 in steps of 0.1. The 0.05 offset keeps it off the limit of
  // 1.5, where rounding would decide: step 15 at -1.55 is outside, 16 at -1.45 enters, 45 at 1.45
  // is the last stay and 46 at 1.55 exits.
  for (int k = 1; k <= 70; ++k) {
    const float x = -3.05f + 0.1f * static_cast<float>(k);
    walker->transform().SetPosition(Vec3(x, 0, 0));
    Step();
    const bool inside = std::abs(x) < 1.5f;  // half size 1 plus radius 0.5
    const char* what = inside && !inside_before ? "enter" : inside ? "stay" : inside_before ? "exit" : nullptr;
    if (what) {
      expected.push_back(std::to_string(k) + ":Gate." + what + " Walker");
      expected.push_back(std::to_string(k) + ":Walker." + what + " Gate");
    }
    inside_before = inside;
  }
  EXPECT_EQ(log, expected);
  EXPECT_EQ(scene.System<Physics>().ContactCount(), 0u);
}

TEST_F(PhysicsTriggers, OnlyLiveCollidersOfDifferentObjectsWithATriggerTakePart) {
  struct Case {
    const char* name;
    std::function<void(SphereCollider& walker, BoxCollider& gate)> change;
    bool walker_trigger;
  };
  const Case cases[] = {
      {"walker object hidden", [](SphereCollider& w, BoxCollider&) { w.Owner().SetActive(false); }, false},
      {"walker collider disabled", [](SphereCollider& w, BoxCollider&) { w.SetEnabled(false); }, false},
      {"gate object hidden", [](SphereCollider&, BoxCollider& g) { g.Owner().SetActive(false); }, false},
      {"gate collider disabled", [](SphereCollider&, BoxCollider& g) { g.SetEnabled(false); }, false},
      {"gate made solid", [](SphereCollider&, BoxCollider& g) { g.SetIsTrigger(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene local;
    Log calls;
    int n = 0;
    auto make = [&](auto* collider) {
      // The collider's type depends on the lambda's parameter, so the template keyword is needed
      // for this call to parse.
      auto* l = collider->Owner().template AddComponent<TriggerLog>();
      l->log = &calls;
      l->step = &n;
    };
    SceneObject* g = local.CreateObject("Gate");
    auto* gate = g->AddComponent<BoxCollider>();
    gate->SetIsTrigger(true);
    make(gate);
    SceneObject* w = local.CreateObject("Walker");
    auto* walker = w->AddComponent<SphereCollider>();
    walker->SetIsTrigger(c.walker_trigger);
    make(walker);
    c.change(*walker, *gate);
    for (n = 1; n <= 3; ++n) local.Frame(Scene::kPhysicsStep);
    // front() is not reached on an empty log: the message is built only when the check fails.
    EXPECT_TRUE(calls.empty()) << calls.front();
  }
}

TEST_F(PhysicsTriggers, TwoCollidersOnOneObjectDoNotTouchEachOther) {
  auto* gate = Make<BoxCollider>("Gate", Vec3(0), true);
  // Added directly to the gate's object, as Make would create a second one.
  gate->Owner().AddComponent<SphereCollider>();
  Step();
  EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsTriggers, DisablingInContactEndsSilentlyAndEnablingAgainEntersAgain) {
  Make<BoxCollider>("Gate", Vec3(0), true);
  auto* walker = Make<SphereCollider>("Walker", Vec3(0.5f, 0, 0), false);
  // Neither object moves in this test, and two static colliders never touch, so without this mark
  // the log would stay empty.
  scene.System<Physics>().SetMoving(walker->Owner());
  Step();
  walker->SetEnabled(false);
  Step();
  walker->SetEnabled(true);
  Step();
  walker->Owner().SetActive(false);
  Step();
  walker->Owner().SetActive(true);
  Step();
  // Steps 2 and 4 have no line: switching off a collider or its object makes no exit call. Steps 3
  // and 5 give enter, not stay, so the old contact was forgotten.
  const Log expected = {"1:Gate.enter Walker", "1:Walker.enter Gate", "3:Gate.enter Walker", "3:Walker.enter Gate",
                        "5:Gate.enter Walker", "5:Walker.enter Gate"};
  EXPECT_EQ(log, expected);
}

TEST_F(PhysicsTriggers, HandlersMayHideOrDestroyWhatTheDispatchHasNotReachedYet) {
  // The gate is older than both walkers, so its calls come first in each contact.
  auto* gate = Make<BoxCollider>("Gate", Vec3(0), true);
  auto* first = Make<SphereCollider>("First", Vec3(0.3f, 0, 0), false);
  auto* second = Make<SphereCollider>("Second", Vec3(-0.3f, 0, 0), false);
  scene.System<Physics>().SetMoving(first->Owner());
  scene.System<Physics>().SetMoving(second->Owner());
  gate->Owner().GetComponent<TriggerLog>()->on_enter = [&](Collider& other) {
    if (other.Owner().Name() == "First") {
      other.Owner().SetActive(false);  // First's own enter must not run now
      scene.Destroy(&second->Owner());   // deferred: Second still gets this step's calls
    }
  };
  Step();
  Step();
  // The second step adds no line: First is hidden and Second is gone by then, and neither ending
  // makes an exit call.
  const Log expected = {"1:Gate.enter First", "1:Gate.enter Second", "1:Second.enter Gate"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(scene.System<Physics>().ContactCount(), 0u);
}

TEST_F(PhysicsTriggers, MoverIsSeenByTriggersAndPassesThroughThem) {
  auto* gate = Make<BoxCollider>("Gate", Vec3(2, 1, 0), true);
  gate->size = Vec3(1, 2, 4);
  gate->Refresh();
  SceneObject* m = scene.CreateObject("Mover");
  m->transform().SetPosition(Vec3(0, 1, 0));
  auto* mover = m->AddComponent<CharacterMover>();
  Step();
  // These moves run between two steps, so the overlap is first reported by the next one. 10 * 0.2
  // = 2 ends at the gate's centre.
  for (int i = 0; i < 10; ++i) mover->Move(Vec3(0.2f, 0, 0));
  EXPECT_NEAR(m->transform().Position().x, 2.0f, 1e-4f);  // a trigger is no obstacle
  Step();
  // One line only: the mover's object carries no TriggerLog, so just the gate's side is written.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "2:Gate.enter Mover");
}

TEST_F(PhysicsTriggers, AColliderResizedInsideATriggerStaysAndLeavesWhenItNoLongerTouches) {
  auto* gate = Make<BoxCollider>("Gate", Vec3(0, 0, 0), true);
  gate->size = Vec3(2.0f);
  gate->Refresh();
  auto* walker = Make<SphereCollider>("Walker", Vec3(1.2f, 0, 0), false);
  scene.System<Physics>().SetMoving(walker->Owner());
  Step();
  // The walker's near side is at 1.2 - 0.4 = 0.8, inside the gate's face at x = 1. With radius 0.1
  // it is at 1.1, outside.
  walker->radius = 0.4f;  // still reaches the gate (half size 1, centre at 1.2)
  // Refresh must keep the contact: were it dropped and found again, step 2 would log enter instead
  // of stay.
  walker->Refresh();
  Step();
  walker->radius = 0.1f;  // no longer reaches it
  walker->Refresh();
  Step();
  const Log expected = {"1:Gate.enter Walker", "1:Walker.enter Gate", "2:Gate.stay Walker",
                        "2:Walker.stay Gate",  "3:Gate.exit Walker",  "3:Walker.exit Gate"};
  EXPECT_EQ(log, expected);
}

}  // namespace
}  // namespace kel
