#pragma once
// Timing a level's start, as at every start after the first: the save opened, the level read and
// started, its first frame run.

#include <benchmark/benchmark.h>

#include "platform/navigation/navigation.h"
#include "platform/scene/scene.h"
#include "platform/storage/key_value_store.h"
#include "support/temp_dir.h"

namespace kel::bench {

/// Times starts of the level that `load(scene, store)` loads (false, with the benchmark skipped,
/// when it cannot). With `cached` the navigation mesh is read from a mesh cache written by an
/// untimed first load; without, every start builds it.
template <class Load>
void TimeStarts(benchmark::State& state, bool cached, Load&& load) {
  test::TempDir cache;
  if (cached) {
    KeyValueStore store;
    store.OpenInMemory();
    Scene scene;
    scene.System<Navigation>().SetCacheFolder(cache.path());
    if (!load(scene, store)) return;
    scene.End();
  }
  for (auto _ : state) {
    state.PauseTiming();
    test::TempDir dir;
    state.ResumeTiming();
    KeyValueStore store;
    store.Open(dir.Path("save.db"));
    Scene scene;
    if (cached) scene.System<Navigation>().SetCacheFolder(cache.path());
    if (!load(scene, store)) return;
    scene.Frame(1.0f / 60.0f);
    state.PauseTiming();
    scene.End();
    state.ResumeTiming();
  }
}

}  // namespace kel::bench
