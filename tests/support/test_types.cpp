/*
 * Fills a registry with the program's types and the recorder, then lets test files add their own.
 */
#include "support/test_types.h"

#include <algorithm>
#include <vector>

#include "game/all_types.h"
#include "platform/scene/registry.h"
#include "support/recorder.h"

namespace test {

void RegisterProgramTypes(kel::Registry& registry) {
  kel::RegisterAllTypes(registry);
  registry.Add<Recorder>("test::Recorder");
}

void UseTypes(void (*add)(kel::Registry&)) {
  static std::vector<void (*)(kel::Registry&)> added;
  // Functions are compared by address, so a repeated `add` returns here.
  if (std::find(added.begin(), added.end(), add) != added.end()) return;
  added.push_back(add);
  add(kel::Registry::Instance());
}

}  // namespace test
