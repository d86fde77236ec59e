// Per-object events and the signal bus: who is called when subscriptions change during a raise.

#include <gtest/gtest.h>

#include "platform/compose/signal_bus.h"
#include "platform/compose/event.h"
#include "platform/scene/scene.h"
#include "support/command.h"
#include "support/log_capture.h"
#include "support/recorder.h"
#include "support/temp_dir.h"
#include "support/log_capture.h"

namespace {

using test::Log;

// Checks who is called when subscribers come and go in the middle of a raise. A board holds one
// event, a log and its listeners; a listener logs its name and the value, then may run an action
// that subscribes, unsubscribes or raises again. Each table case arranges a board, raises 1 and
// then 2, and compares the whole log, so a change made in the first raise shows in the second. The
// tests after the table cover double subscriptions, events and receivers that are destroyed, and
// the signal bus.
struct Listener;
struct Board {
  kel::Event<int> evt;
  Log log;
  // Held by pointer so that a listener keeps its address when the vector grows. The event is given
  // that address, and a case may add a listener while another is running.
  std::vector<std::unique_ptr<Listener>> listeners;
};

struct Listener {
  std::string name;
  Board* s;
  std::function<void(Listener&, int)> during;
  void On(int v) {
    s->log.push_back(name + ":" + std::to_string(v));
    // Calling an empty function would throw, and listeners start without an action. The log entry
    // is already written by now, so whatever the action raises is logged after it.
    if (during) during(*this, v);
  }
  void Other(int v) { s->log.push_back(name + "/other:" + std::to_string(v)); }
};

// Subscribes the new listener at once, so the order of the calls is the order of subscription. The
// action is set afterwards through the returned reference, which is good for as long as the board
// lives.
Listener& Add(Board& s, const std::string& name) {
  s.listeners.push_back(std::make_unique<Listener>(Listener{name, &s, nullptr}));
  Listener& l = *s.listeners.back();
  s.evt.Subscribe<&Listener::On>(&l);
  return l;
}

struct RaiseCase {
  const char* name;
  std::function<void(Board&)> arrange;  // subscribes A, B, C (and sets actions)
  Log expected;                         // after Raise(1) then Raise(2)
};

// gtest finds this by its name and argument type, and prints the case's name instead of its raw
// bytes.
void PrintTo(const RaiseCase& c, std::ostream* os) { *os << c.name; }

class RaiseTable : public ::testing::TestWithParam<RaiseCase> {};

TEST_P(RaiseTable, SubscribersAsTheyStoodWhenTheRaiseBegan) {
  Board s;
  GetParam().arrange(s);
  s.evt.Raise(1);
  s.evt.Raise(2);
  EXPECT_EQ(s.log, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Events, RaiseTable,
    ::testing::Values(
        RaiseCase{"order_of_subscription",
                  [](Board& s) {
                    Add(s, "A");
                    Add(s, "B");
                    Add(s, "C");
                  },
                  {"A:1", "B:1", "C:1", "A:2", "B:2", "C:2"}},
        RaiseCase{"unsubscribes_itself",
                  [](Board& s) {
                    Add(s, "A");
                    // B logs before it leaves, and C still gets its turn in the same raise. The
                    // second raise calls A and C only.
                    Add(s, "B").during = [&s](Listener& me, int) { s.evt.Unsubscribe<&Listener::On>(&me); };
                    Add(s, "C");
                  },
                  {"A:1", "B:1", "C:1", "A:2", "C:2"}},
        RaiseCase{"unsubscribes_a_later_one",
                  [](Board& s) {
                    Listener& a = Add(s, "A");
                    Add(s, "B");
                    Listener& c = Add(s, "C");
                    // The captured c refers to the listener itself, not to the local name, so the
                    // action can still run after this function has returned. C hears 1, because it
                    // was subscribed when that raise began, and misses 2.
                    a.during = [&s, &c](Listener&, int v) {
                      if (v == 1) s.evt.Unsubscribe<&Listener::On>(&c);
                    };
                  },
                  {"A:1", "B:1", "C:1", "A:2", "B:2"}},
        RaiseCase{"subscribes_a_new_one",
                  [](Board& s) {
                    Add(s, "A").during = [&s](Listener&, int v) {
                      // N joins during raise 1 and is first called in raise 2. Without the check,
                      // raise 2 would add another N.
                      if (v == 1) Add(s, "N");
                    };
                  },
                  {"A:1", "A:2", "N:2"}},
        RaiseCase{"nested_raise_sees_the_change_the_outer_does_not",
                  [](Board& s) {
                    Add(s, "A").during = [&s](Listener& me, int v) {
                      if (v == 1) {
                        s.evt.Unsubscribe<&Listener::On>(&me);
                        // A has already left, so this raise reaches only B, and it ends before the
                        // outer one goes on: A:1, B:10, then B:1. The outer raise still holds B
                        // from its start.
                        s.evt.Raise(10);
                      }
                    };
                    Add(s, "B");
                  },
                  {"A:1", "B:10", "B:1", "B:2"}},
        RaiseCase{"same_receiver_other_method_is_another_subscription",
                  [](Board& s) {
                    Listener& a = Add(s, "A");
                    s.evt.Subscribe<&Listener::Other>(&a);
                    a.during = [&s](Listener& me, int v) {
                      // Removes only the pair of this receiver and this method. Raise 1 still
                      // calls it, and raise 2 calls On alone.
                      if (v == 1) s.evt.Unsubscribe<&Listener::Other>(&me);
                    };
                  },
                  {"A:1", "A/other:1", "A:2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Events, UnsubscribingWithANewPairRemovesOneSubscription) {
  Board s;
  Listener& a = Add(s, "A");
  s.evt.Subscribe<&Listener::On>(&a);  // twice
  EXPECT_EQ(s.evt.Count(), 2u);
  // One call takes away one of the two equal subscriptions, so the count goes from 2 to 1, not to
  // 0.
  s.evt.Unsubscribe<&Listener::On>(&a);
  EXPECT_EQ(s.evt.Count(), 1u);
  s.evt.Unsubscribe<&Listener::Other>(&a);  // never subscribed: nothing
  EXPECT_EQ(s.evt.Count(), 1u);
}

TEST(Events, AnEventDestroyedDuringItsOwnRaiseFinishesSafely) {
  struct Owner {
    std::unique_ptr<kel::Event<>> evt = std::make_unique<kel::Event<>>();
    int calls = 0;
    void Kill() {
      ++calls;
      // Destroys the event while its Raise is still running. Count is subscribed after this
      // handler and must still be reached, giving 1 + 1 = 2 calls.
      evt.reset();
    }
    void Count() { ++calls; }
  } owner;
  owner.evt->Subscribe<&Owner::Kill>(&owner);
  owner.evt->Subscribe<&Owner::Count>(&owner);
  owner.evt->Raise();
  EXPECT_EQ(owner.calls, 2);  // the snapshot still runs to its end
}

struct DyingReceiver : kel::Component {
  // Points at a counter outside the component, which can still be read once the component is gone.
  int* calls = nullptr;
  void On() { ++*calls; }
};

TEST(Events, ADestroyedComponentIsNotCalled) {
  kel::Scene scene;
  auto* o = scene.CreateObject("o");
  auto* r = o->AddComponent<DyingReceiver>();
  int calls = 0;
  r->calls = &calls;
  kel::Event<> evt;
  evt.Subscribe<&DyingReceiver::On>(r);
  evt.Raise();
  scene.Destroy(o);
  // This frame carries out the destruction. Nobody unsubscribes the receiver, so the next raise
  // has to leave it out by itself.
  scene.Frame(1.0f / 60.0f);
  evt.Raise();
  EXPECT_EQ(calls, 1);
}

struct Ping {
  int n;
};
struct Pong {};

struct BusListener {
  kel::SignalBus* bus;
  std::vector<int> got;
  void OnPing(const Ping& p) {
    got.push_back(p.n);
    if (p.n == 1) bus->Unsubscribe<&BusListener::OnPing>(this);
  }
  // Takes its signal by value where OnPing takes a reference; the added 100 marks which handler
  // wrote the entry.
  void OnPingByValue(Ping p) { got.push_back(100 + p.n); }
};

TEST(SignalBus, DeliversInsideFireAndFollowsTheRaiseRule) {
  kel::SignalBus bus;
  bus.Declare<Ping>("Ping");
  BusListener a{&bus, {}}, b{&bus, {}};
  bus.Subscribe<&BusListener::OnPing>(&a);
  bus.Subscribe<&BusListener::OnPingByValue>(&b);
  // Listener a unsubscribes inside this call and so misses 2. Listener b is still served in the
  // same Fire and hears both, as 101 and 102.
  bus.Fire(Ping{1});
  bus.Fire(Ping{2});
  EXPECT_EQ(a.got, (std::vector<int>{1}));
  EXPECT_EQ(b.got, (std::vector<int>{101, 102}));
  bus.Unsubscribe<&BusListener::OnPingByValue>(&b);  // a new pair for the same handler
  EXPECT_EQ(bus.SubscriberCount<Ping>(), 0u);
  bus.Fire(Ping{3});  // nobody listens: no effect, no error
}

TEST(SignalBus, UndeclaredKindsAreReportedOnceAndDoNothing) {
  // Made before the first Fire, so that it catches the report.
  test::LogCapture capture;
  kel::SignalBus bus;
  bus.Fire(Pong{});
  bus.Fire(Pong{});
  EXPECT_EQ(capture.Count("never declared"), 1u);
}

TEST(SignalBus, TraceSeesEveryFireWithItsFields) {
  kel::SignalBus bus;
  bus.Declare<Ping>("Ping", [](const Ping& p) { return "n=" + std::to_string(p.n); });
  std::vector<std::string> trace;
  bus.SetTrace([&](std::string_view kind, const std::string& fields) { trace.push_back(std::string(kind) + " " + fields); });
  // No one has subscribed, yet the trace is told, with the text made by the function given to
  // Declare.
  bus.Fire(Ping{7});
  EXPECT_EQ(trace, (std::vector<std::string>{"Ping n=7"}));
}

}  // namespace
