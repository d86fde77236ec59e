// The runtime's own costs: signals, events, the pool, lookups and an idle frame.

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "core/zub_pull.h"
#include "figures.h"
#include "platform/compose/signal_bus.h"
#include "platform/compose/event.h"
#include "platform/scene/scene.h"

namespace {

struct Tick {
  int n;
};

// The handlers add to a total that the benchmarks read afterwards, which gives each call a visible
// effect.
struct Counter {
  int64_t total = 0;
  void On(const Tick& t) { total += t.n; }
  void OnInt(int v) { total += v; }
};

void BM_SignalFire10(benchmark::State& state) {
  kel::SignalBus bus;
  bus.Declare<Tick>("Tick");
  Counter counters[10];
  for (Counter& c : counters) bus.Subscribe<&Counter::On>(&c);
  // One iteration is one Fire that reaches ten subscribers, so the figure is the cost of the whole
  // fan-out, not of one handler call.
  for (auto _ : state) bus.Fire(Tick{1});
  benchmark::DoNotOptimize(counters[9].total);
  kel::bench::FigureTime(state, "signal_fire_10", "ns");
}
BENCHMARK(BM_SignalFire10);

void BM_EventRaise10(benchmark::State& state) {
  kel::Event<int> evt;
  Counter counters[10];
  for (Counter& c : counters) evt.Subscribe<&Counter::OnInt>(&c);
  for (auto _ : state) evt.Raise(1);
  benchmark::DoNotOptimize(counters[9].total);
  kel::bench::FigureTime(state, "event_raise_10", "ns");
}
BENCHMARK(BM_EventRaise10);

// A pool over a template with one child, so a copy is two objects. The holder is switched off
// before ZUB_Pull is added and on again once its fields are set, so the pool doesn't become active
// without its template and count.
struct PoolScene {
  kel::Scene scene;
  ZUB_Pull* pool;
  PoolScene() {
    auto* tmpl = scene.CreateObject("template");
    scene.CreateObject("part", tmpl);
    auto* holder = scene.CreateObject("pool");
    holder->SetActive(false);
    pool = holder->AddComponent<ZUB_Pull>();
    pool->TEMPLATE = tmpl;
    pool->PRECREATED_NUM = 4;
    holder->SetActive(true);
  }
};

void BM_PoolGetReturn(benchmark::State& state) {
  PoolScene s;
  for (auto _ : state) {
    kel::SceneObject* o = s.pool->Get();
    // Switching the copy off is the only return step. One copy is out at a time, so four made in
    // advance are enough.
    o->SetActive(false);
  }
  kel::bench::FigureTime(state, "pool_get_return", "ns");
}
BENCHMARK(BM_PoolGetReturn);

struct Needle : kel::Component {};

void BM_Lookup1000(benchmark::State& state) {
  kel::Scene scene;
  auto* root = scene.CreateObject("root");
  // A 1,000-object subtree, ten wide and three deep, with the wanted component on the last leaf.
  kel::SceneObject* last = root;
  for (int i = 0; i < 10; ++i) {
    auto* a = scene.CreateObject("a", root);
    for (int j = 0; j < 10; ++j) {
      auto* b = scene.CreateObject("b", a);
      // Makes 10 + 100 + 900 objects below the root; `last` ends on the final "c", which a search
      // in creation order reaches after the others.
      for (int k = 0; k < 9; ++k) last = scene.CreateObject("c", b);
    }
  }
  last->AddComponent<Needle>();
  for (auto _ : state) benchmark::DoNotOptimize(root->GetComponentInChildren<Needle>());
  kel::bench::FigureTime(state, "lookup_1000", "ns");
}
BENCHMARK(BM_Lookup1000);

// Overrides nothing that runs per frame, so the idle frame measures the scene's own overhead.
struct Quiet : kel::Component {
  void Wake() override {}
};

void BM_EmptyFrame10000(benchmark::State& state) {
  kel::Scene scene;
  for (int i = 0; i < 100; ++i) {
    auto* group = scene.CreateObject("group");
    // 100 groups of 1 + 99 objects make the 10,000; 9,900 of them carry a component.
    for (int j = 0; j < 99; ++j) scene.CreateObject("o", group)->AddComponent<Quiet>();
  }
  // Runs once untimed to keep first-frame work out of the figure.
  scene.Frame(1.0f / 60.0f);
  for (auto _ : state) scene.Frame(1.0f / 60.0f);
  kel::bench::FigureTime(state, "empty_frame_10000", "us");
}
BENCHMARK(BM_EmptyFrame10000);

void BM_AllocsPerFire(benchmark::State& state) {
  kel::SignalBus bus;
  bus.Declare<Tick>("Tick");
  Counter counters[10];
  for (Counter& c : counters) bus.Subscribe<&Counter::On>(&c);
  kel::Event<int> evt;
  for (Counter& c : counters) evt.Subscribe<&Counter::OnInt>(&c);
  PoolScene s;
  // Warm up once so that every list has reached its size.
  bus.Fire(Tick{1});
  evt.Raise(1);
  s.pool->Get()->SetActive(false);
  uint64_t calls = 0;
  const uint64_t before = kel::bench::Allocations();
  for (auto _ : state) {
    bus.Fire(Tick{1});
    evt.Raise(1);
    kel::SceneObject* o = s.pool->Get();
    o->SetActive(false);
    // Fire, Raise and Get count as one call each; allocations made by SetActive are included
    // without adding a call. For example, 30 allocations over 1,000 iterations give 30 / 3,000 =
    // 0.01.
    calls += 3;
  }
  const uint64_t allocations = kel::bench::Allocations() - before;
  kel::bench::Figure(state, "allocs_per_fire", calls ? static_cast<double>(allocations) / static_cast<double>(calls) : 0.0,
                     "allocations");
}
BENCHMARK(BM_AllocsPerFire);

}  // namespace
