/*
 * Measures what small repeated saves cost on an on-disk store. The 500 keys are set and committed
 * once before the timed loop, so the loop pays for overwriting entries and not for the first fill.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/storage/key_value_store.h"
#include "support/temp_dir.h"

namespace {

// One frame's save: 10 of the keys of a filled save change, then one commit to a real file.
void BM_StorageCommit10(benchmark::State& state) {
  test::TempDir dir;
  if (dir.path().empty()) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  {
    kel::KeyValueStore store;
    if (!store.Open(dir.Path("save.db"))) {
      state.SkipWithError("cannot open the save file");
    } else {
      std::vector<std::string> keys;
      for (int i = 0; i < 500; ++i) {
        keys.push_back("road.segment." + std::to_string(i));
        store.Set(keys.back(), i);
      }
      store.Commit();
      int32_t frame = 0;
      size_t next = 0;
      for (auto _ : state) {
        ++frame;
        for (int i = 0; i < 10; ++i) {
          store.Set(keys[next], frame);
          // Wraps after 50 passes of ten keys, so a revisited key gets a number 50 higher than its
          // last one.
          next = (next + 1) % keys.size();
        }
        store.Commit();
      }
      state.SetItemsProcessed(state.iterations() * 10);
    }
  }
}
BENCHMARK(BM_StorageCommit10);

}  // namespace
