// The order of wake, enable, disable and first tick across a subtree, including changes made
// from inside the handlers themselves.

#include <gtest/gtest.h>

#include "platform/scene/scene.h"
#include "support/recorder.h"

namespace {

using test::Log;
using test::Record;
using test::Recorder;

// A (a1, a2) -> B (b1) -> C (c1); A -> D (d1, inactive).
struct Tree {
  Log log;  // before the scene, which writes to it as it ends
  kel::Scene scene;
  kel::SceneObject* a;
  kel::SceneObject* b;
  kel::SceneObject* c;
  kel::SceneObject* d;
  // Plain pointers that do not notice a destroy. A test that destroys part of the tree has to keep
  // a kel::Ref to look at it afterwards.
  Recorder *a1, *a2, *b1, *c1, *d1;

  // A is hidden before anything is put below it, so building the tree logs nothing and the calls
  // begin when a test shows A. D is also hidden in its own right, so showing A leaves d1 asleep.
  // The order in which recorders are added matters: a1 comes before a2 in the expected logs.
  Tree() {
    a = scene.CreateObject("A");
    a->SetActive(false);
    b = scene.CreateObject("B", a);
    c = scene.CreateObject("C", b);
    d = scene.CreateObject("D", a);
    d->SetActive(false);
    a1 = Record(*a, "a1", log);
    a2 = Record(*a, "a2", log);
    b1 = Record(*b, "b1", log);
    c1 = Record(*c, "c1", log);
    d1 = Record(*d, "d1", log);
  }
};

struct ShowCase {
  const char* name;
  // May set hooks on the recorders. They capture the tree by reference, which holds because the
  // tree outlives the frame in which they run.
  std::function<void(Tree&)> arrange;  // runs before A is shown
  Log expected;                        // after A is shown and one frame has run
};

void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

// Needs no setup of types: the recorders are attached in code, not created by name from a file.
class ShowTable : public ::testing::TestWithParam<ShowCase> {};

TEST_P(ShowTable, ShowingRunsTheExpectedCalls) {
  Tree t;
  GetParam().arrange(t);
  t.a->SetActive(true);
  // Showing A runs wake and enable at once, but first ticks wait for a frame, so one is run before
  // the log is compared.
  t.scene.Frame(1.0f / 60.0f);
  // Drops the ordinary ticks of that frame and keeps the first ticks, which are logged with the
  // ending ".first".
  std::erase_if(t.log, [](const std::string& s) { return s.ends_with(".tick"); });
  EXPECT_EQ(t.log, GetParam().expected);
}

// Each component is woken and enabled before the next one is woken, parents before children, and
// first ticks follow in the order of enabling. When b1's wake shows D, d1 is woken and enabled
// inside that call, before b1 is enabled, so d1.first also precedes b1.first. When a1's first tick
// shows D, d1 joins the end of the queue and still starts in the same frame. Once a1 hides its own
// object from its enable, a2 is never woken and no first tick runs.
INSTANTIATE_TEST_SUITE_P(
    Lifecycle, ShowTable,
    ::testing::Values(
        ShowCase{"plain",
                 [](Tree&) {},
                 {"a1.wake", "a1.enable", "a2.wake", "a2.enable", "b1.wake", "b1.enable", "c1.wake", "c1.enable",
                  "a1.first", "a2.first", "b1.first", "c1.first"}},
        ShowCase{"enable_hides_a_child_not_yet_reached",
                 [](Tree& t) { t.a1->on_enable = [&t](Recorder&) { t.b->SetActive(false); }; },
                 {"a1.wake", "a1.enable", "a2.wake", "a2.enable", "a1.first", "a2.first"}},
        ShowCase{"enable_hides_its_own_object",
                 [](Tree& t) { t.a1->on_enable = [&t](Recorder&) { t.a->SetActive(false); }; },
                 {"a1.wake", "a1.enable", "a1.disable"}},
        ShowCase{"wake_shows_an_inactive_sibling_subtree",
                 [](Tree& t) { t.b1->on_wake = [&t](Recorder&) { t.d->SetActive(true); }; },
                 {"a1.wake", "a1.enable", "a2.wake", "a2.enable", "b1.wake", "d1.wake", "d1.enable", "b1.enable",
                  "c1.wake", "c1.enable", "a1.first", "a2.first", "d1.first", "b1.first", "c1.first"}},
        ShowCase{"disabled_component_wakes_but_is_not_enabled",
                 [](Tree& t) { t.a2->SetEnabled(false); },
                 {"a1.wake", "a1.enable", "a2.wake", "b1.wake", "b1.enable", "c1.wake", "c1.enable", "a1.first",
                  "b1.first", "c1.first"}},
        ShowCase{"first_tick_shows_more_which_start_in_the_same_frame",
                 [](Tree& t) { t.a1->on_first_tick = [&t](Recorder&) { t.d->SetActive(true); }; },
                 {"a1.wake", "a1.enable", "a2.wake", "a2.enable", "b1.wake", "b1.enable", "c1.wake", "c1.enable",
                  "a1.first", "d1.wake", "d1.enable", "a2.first", "b1.first", "c1.first", "d1.first"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lifecycle, HidingDisablesTheShownSubtreeAndShowingAgainOnlyEnables) {
  Tree t;
  t.a->SetActive(true);
  // Gets the first ticks over with, so that one appearing after the second showing would stand out
  // as a repeat.
  t.scene.Frame(1.0f / 60.0f);
  t.log.clear();
  t.a->SetActive(false);
  // Parents are disabled before children, without waiting for a frame. d1 is absent because D was
  // never shown.
  EXPECT_EQ(t.log, (Log{"a1.disable", "a2.disable", "b1.disable", "c1.disable"}));
  t.log.clear();
  t.a->SetActive(false);  // already hidden: nothing
  EXPECT_TRUE(t.log.empty());
  t.a->SetActive(true);
  t.scene.Frame(1.0f / 60.0f);
  std::erase_if(t.log, [](const std::string& s) { return s.ends_with(".tick"); });
  // Neither wake nor first tick comes back: a component gets each of them once, however often it
  // is hidden and shown.
  EXPECT_EQ(t.log, (Log{"a1.enable", "a2.enable", "b1.enable", "c1.enable"}));
}

TEST(Lifecycle, HiddenBeforeItsFirstTickStartsWhenShownAgain) {
  Tree t;
  t.a->SetActive(true);
  // Hidden before any frame has run: b1 has been woken and enabled but is still waiting for its
  // first tick, and the next frame must pass it over.
  t.b->SetActive(false);
  t.scene.Frame(1.0f / 60.0f);
  EXPECT_FALSE(t.b1->Started());
  t.b->SetActive(true);
  t.scene.Frame(1.0f / 60.0f);
  EXPECT_TRUE(t.b1->Started());
  EXPECT_EQ(std::count(t.log.begin(), t.log.end(), "b1.first"), 1);
}

TEST(Lifecycle, TicksRunOnlyAfterTheFirstTickAndOnlyWhileLive) {
  Tree t;
  t.a->SetActive(true);
  t.scene.Frame(1.0f / 60.0f);
  t.scene.Frame(1.0f / 60.0f);
  t.b->SetActive(false);
  t.scene.Frame(1.0f / 60.0f);
  // Three frames run and B is hidden before the third, so a1 ticks three times while b1 and c1,
  // below B, tick twice. The count of 3 also shows that a component ticks in the same frame as its
  // first tick.
  EXPECT_EQ(std::count(t.log.begin(), t.log.end(), "a1.tick"), 3);
  EXPECT_EQ(std::count(t.log.begin(), t.log.end(), "b1.tick"), 2);
  EXPECT_EQ(std::count(t.log.begin(), t.log.end(), "c1.tick"), 2);
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndHandlesReadEmpty) {
  Tree t;
  t.a->SetActive(true);
  t.scene.Frame(1.0f / 60.0f);
  // Taken while the objects are alive. The destroy empties these handles, whereas t.b and t.c1
  // would be left pointing at objects that are gone.
  kel::Ref<kel::SceneObject> b = t.b;
  kel::Ref<Recorder> c1 = t.c1;
  t.log.clear();
  // The hook would run at every tick of a1, but only one more frame follows, so Destroy is called
  // once.
  t.a1->on_tick = [&t](Recorder&) { t.scene.Destroy(t.b); };
  t.scene.Frame(1.0f / 60.0f);
  // b1 and c1 still tick in the frame of the destroy, then disable, then get their destroy calls.
  EXPECT_EQ(t.log, (Log{"a1.tick", "a2.tick", "b1.tick", "c1.tick", "b1.disable", "c1.disable", "b1.destroy",
                        "c1.destroy"}));
  EXPECT_FALSE(b);
  EXPECT_FALSE(c1);
  // Only D is left: B has gone from its parent's list, taking C with it.
  EXPECT_EQ(t.a->ChildCount(), 1u);
}

TEST(Lifecycle, ReparentingKeepsWorldPlacementOrLocal) {
  kel::Scene scene;
  auto* p = scene.CreateObject("P");
  p->transform().SetPosition({10, 0, 0});
  p->transform().SetEuler({0, 90, 0});
  p->transform().SetLocalScale({2, 2, 2});
  auto* o = scene.CreateObject("O");
  o->transform().SetPosition({1, 2, 3});
  // With true the object keeps its place in the world, so its local values have to change: under a
  // parent scaled by 2, its own scale must become 0.5 for the world scale to stay 1.
  o->transform().SetParent(&p->transform(), true);
  EXPECT_TRUE(kel::Approximately(o->transform().Position(), {1, 2, 3})) << o->transform().Position().x;
  EXPECT_NEAR(o->transform().LossyScale().x, 1.0f, 1e-5f);
  auto* q = scene.CreateObject("Q");
  q->transform().SetLocalPosition({1, 0, 0});
  // With false the local values stay as they are and the object moves in the world with its new
  // parent.
  q->transform().SetParent(&p->transform(), false);
  EXPECT_EQ(q->transform().LocalPosition(), kel::Vec3(1, 0, 0));
  // Yaw 90 faces +x, so the child's local +x lands at world -z, scaled by 2.
  EXPECT_TRUE(kel::Approximately(q->transform().Position(), {10, 0, -2}));
}

TEST(Lifecycle, ReparentingUnderAHiddenParentHidesAndBackShows) {
  Tree t;
  t.a->SetActive(true);
  auto* other = t.scene.CreateObject("hidden");
  other->SetActive(false);
  t.log.clear();
  // No frame runs in this test, so the disable comes from the change of parent itself.
  t.c->transform().SetParent(&other->transform());
  EXPECT_EQ(t.log, (Log{"c1.disable"}));
  // Goes under A, not back under B: what counts is that the new parent is shown. c1 was woken long
  // before, so it is only enabled.
  t.c->transform().SetParent(&t.a->transform());
  EXPECT_EQ(t.log, (Log{"c1.disable", "c1.enable"}));
}

}  // namespace

// A recorder that also records being injected.
struct Injected : Recorder {
  void Inject(kel::Container&) override { log->push_back(label + ".inject"); }
};

// The label and the log are set after AddComponent has returned, so the object must be hidden at
// that point, as it is for each caller here. A handler that ran earlier would find no log to write
// to.
Injected* RecordInjected(kel::SceneObject& object, const std::string& label, Log& log) {
  auto* r = object.AddComponent<Injected>();
  r->label = label;
  r->log = &log;
  return r;
}

// Begin injects, then wakes, every component below the staging object as it stands when Begin
// runs: Bind's list of them serves only while nothing was made, destroyed or moved since.
TEST(Lifecycle, BeginInjectsWhatCameBelowTheStagingAfterBind) {
  // `after_bind` runs between Bind and Begin, and `expected` is the log once Begin has returned.
  struct Case {
    const char* name;
    std::function<void(kel::Scene&, kel::SceneObject& staging, Log&)> after_bind;
    Log expected;
  };
  // In each expected log all the injects come before the first wake, including those of late
  // arrivals, so a wake can count on its neighbours having been injected.
  const std::vector<Case> cases = {
      {"nothing", [](kel::Scene&, kel::SceneObject&, Log&) {}, {"a.inject", "a.wake", "a.enable"}},
      {"an object made",
       [](kel::Scene& scene, kel::SceneObject& staging, Log& log) {
         RecordInjected(*scene.CreateObject("B", &staging), "b", log);
       },
       {"a.inject", "b.inject", "a.wake", "a.enable", "b.wake", "b.enable"}},
      {"a component added",
       [](kel::Scene&, kel::SceneObject& staging, Log& log) { RecordInjected(*staging.Child(0), "a2", log); },
       {"a.inject", "a2.inject", "a.wake", "a.enable", "a2.wake", "a2.enable"}},
      {"an object moved in",
       [](kel::Scene& scene, kel::SceneObject& staging, Log&) {
         kel::SceneObject* c = scene.Find("C");  // made before Bind, never shown
         // Moved first and switched on afterwards: below the hidden staging object, SetActive
         // wakes nothing, and C waits for Begin like the rest. Switched on before the move, it
         // would be woken without being injected.
         c->transform().SetParent(&staging.transform());
         c->SetActive(true);
       },
       {"a.inject", "c.inject", "a.wake", "a.enable", "c.wake", "c.enable"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log log;
    kel::Scene scene;
    kel::SceneObject* staging = scene.CreateObject("(loading)");
    staging->SetActive(false);
    RecordInjected(*scene.CreateObject("A", staging), "a", log);
    kel::SceneObject* aside = scene.CreateObject("C");  // outside the level, hidden
    // Where a case does not move C in, "c" must not appear in the log at all: Begin leaves alone
    // what is not below the staging object.
    aside->SetActive(false);
    RecordInjected(*aside, "c", log);
    const kel::Component* failed = nullptr;
    std::string why;
    ASSERT_TRUE(scene.Bind(*staging, failed, why)) << why;
    c.after_bind(scene, *staging, log);
    scene.Begin(*staging);
    // Compared before End, so that calls made while the scene shuts down are not part of the
    // expected log.
    EXPECT_EQ(log, c.expected);
    scene.End();
  }
}
