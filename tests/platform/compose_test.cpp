// The composition container, cloning, routines and delayed calls.

#include <gtest/gtest.h>

#include "platform/compose/container.h"
#include "platform/settings/settings.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "support/command.h"
#include "support/log_capture.h"
#include "support/recorder.h"
#include "support/temp_dir.h"
#include "support/test_types.h"
#include "support/log_capture.h"

namespace {

// Tries out a container that hands out bindings by type, the copying of object subtrees, routines
// that suspend between frames, and delayed calls. Each test builds its own container or scene. The
// container is asked by two empty component types, so only the asker's type can change the answer.
// The clone tests share a fixture that registers the settings of a linked component before any
// copy is made. The routine tests advance time themselves through Frame, so the frame numbers and
// seconds they compare are known beforehand.
struct Consumer : kel::Component {};
struct OtherConsumer : kel::Component {};
struct Service {
  int id = 0;
};

TEST(Container, OnlyIntoBindingsAreRefusedToOtherTypes) {
  kel::Scene scene;
  auto* o = scene.CreateObject("o");
  auto* consumer = o->AddComponent<Consumer>();
  auto* other = o->AddComponent<OtherConsumer>();
  kel::Container c;
  Service restricted{1}, open{2};
  c.Bind(&restricted).WhenInjectedInto<Consumer>();
  c.BindValue<int32_t>(7).WhenInjectedInto<Consumer>();
  c.BindValue<bool>(true);
  EXPECT_EQ(c.Resolve<Service>(consumer), &restricted);
  EXPECT_EQ(c.Resolve<Service>(other), nullptr);
  // The assertion guards the dereference that follows: a null ends the test here instead of
  // crashing it.
  ASSERT_NE(c.Resolve<int32_t>(consumer), nullptr);
  EXPECT_EQ(*c.Resolve<int32_t>(consumer), 7);
  EXPECT_EQ(c.Resolve<int32_t>(other), nullptr);
  ASSERT_NE(c.Resolve<bool>(other), nullptr);  // unrestricted: anyone who asks
  // A second binding of the same type, made after the restricted one. The other consumer got null
  // for this type before and now gets this one.
  c.Bind(&open);
  EXPECT_EQ(c.Resolve<Service>(other), &open);  // the restricted one stays hidden from it
}

TEST(Container, ASingleBindingOfATypeBoundTwiceIsAnError) {
  test::LogCapture capture;
  kel::Container c;
  Service a, b;
  c.Bind(&a);
  c.Bind(&b).AsSingle();
  // The clash is collected rather than thrown, and the two bindings give one entry, not one each.
  EXPECT_EQ(c.Errors().size(), 1u);
}

// A component with references, for cloning.
struct Linked : kel::Component {
  kel::Ref<kel::SceneObject> target;
  kel::Ref<Linked> peer;
  int value = 0;
  int injected = 0;
  // Counts its calls, so a test can tell whether the component was ever injected.
  void Inject(kel::Container&) override { ++injected; }
};

void AddTypes(kel::Registry& registry) {
  // The copy is expected to carry these three members over; the injection count is not among them.
  registry.Add<Linked>("Linked", {
      kel::Setting("target", &Linked::target),
      kel::Setting("peer", &Linked::peer),
      kel::Setting("value", &Linked::value),
  });
}

class Clone : public ::testing::Test {
 protected:
  // gtest runs this once, before the first test of the suite, so the type is known to every scene
  // made there.
  static void SetUpTestSuite() { test::UseTypes(AddTypes); }
};

TEST_F(Clone, ReferencesInsideTheCopyAreRemappedOthersKept) {
  kel::Scene scene;
  auto* outside = scene.CreateObject("outside");
  auto* root = scene.CreateObject("root");
  root->SetActive(false);
  auto* child = scene.CreateObject("child", root);
  child->SetActive(false);
  auto* a = root->AddComponent<Linked>();
  auto* b = child->AddComponent<Linked>();
  // The links cover both cases: a and b point at each other and a at the child, all inside the
  // copied subtree, while b's target lies outside it.
  a->target = child;
  a->peer = b;
  a->value = 5;
  b->target = outside;
  b->peer = a;
  root->transform().SetPosition({1, 2, 3});

  kel::SceneObject* copy = scene.Clone(*root);
  // Must hold before Child(0) is used below.
  ASSERT_EQ(copy->ChildCount(), 1u);
  auto* ca = copy->GetComponent<Linked>();
  auto* cb = copy->Child(0)->GetComponent<Linked>();
  EXPECT_EQ(ca->target.Get(), copy->Child(0));
  EXPECT_EQ(ca->peer.Get(), cb);
  EXPECT_EQ(cb->peer.Get(), ca);
  EXPECT_EQ(cb->target.Get(), outside);
  EXPECT_EQ(ca->value, 5);
  EXPECT_FALSE(copy->ActiveSelf());  // as active as its template
  EXPECT_FALSE(copy->Child(0)->ActiveSelf());
  EXPECT_EQ(copy->transform().Position(), kel::Vec3(1, 2, 3));
  EXPECT_EQ(ca->injected, 0);  // copies are not injected
}

TEST_F(Clone, AnActiveCopyWakesAndEnablesInsideTheCall) {
  kel::Scene scene;
  auto* tmpl = scene.CreateObject("template");
  auto* inner = scene.CreateObject("inner", tmpl);
  inner->AddComponent<Linked>();
  kel::SceneObject* copy = scene.Clone(*tmpl);
  auto* linked = copy->Child(0)->GetComponent<Linked>();
  EXPECT_TRUE(copy->Child(0)->IsShown());
  EXPECT_TRUE(linked->IsActiveAndEnabled());
  EXPECT_FALSE(linked->Started());  // its first tick comes with the next frame
  scene.Frame(1.0f / 60.0f);
  EXPECT_TRUE(linked->Started());
}

struct Blinker : kel::Component {
  std::vector<int64_t> frames;
  int fired = 0;
  // Has no end of its own: each pass notes the frame count and suspends, so the list shows every
  // resumption.
  kel::Routine Run() {
    while (true) {
      frames.push_back(GetScene().FrameCount());
      co_await kel::NextFrame{};
    }
  }
  kel::Routine Once() {
    co_await kel::WaitSeconds{0.05f};
    // The minus sign keeps this entry apart from those of Run: a resumption in frame 3 is stored
    // as -3.
    frames.push_back(-GetScene().FrameCount());
  }
  void Fire() { ++fired; }
};

TEST(Routines, ResumeOncePerFrameAndStopWhenHidden) {
  kel::Scene scene;
  auto* o = scene.CreateObject("o");
  auto* b = o->AddComponent<Blinker>();
  b->StartRoutine(b->Run());  // runs to its first suspension at once
  scene.Frame(0.02f);
  scene.Frame(0.02f);
  o->SetActive(false);
  scene.Frame(0.02f);
  // The 0 comes from StartRoutine itself, 1 and 2 from the first two frames. The third frame runs
  // with the object hidden and adds nothing.
  EXPECT_EQ(b->frames, (std::vector<int64_t>{0, 1, 2}));
}

TEST(Routines, WaitSecondsAndDelayedCallsUseGameTime) {
  kel::Scene scene;
  auto* o = scene.CreateObject("o");
  auto* b = o->AddComponent<Blinker>();
  b->StartRoutine(b->Once());
  b->Invoke<&Blinker::Fire>(b, 0.1f);
  // Time reaches 0.02, 0.04, then 0.06 s, which ends the 0.05 s wait. Ten frames make 0.2 s, twice
  // the 0.1 s delay, so a count of 1 also shows that the delayed call does not repeat.
  for (int i = 0; i < 10; ++i) scene.Frame(0.02f);
  EXPECT_EQ(b->frames, (std::vector<int64_t>{-3}));  // 0.05 s: resumed in the third frame
  EXPECT_EQ(b->fired, 1);
}

}  // namespace
