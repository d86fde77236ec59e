#include "harness/harness_types.h"

#include "harness/economy_demo.h"
#include "harness/game_digest.h"
#include "harness/level_check.h"
#include "harness/road_demo.h"
#include "harness/run_report.h"
#include "harness/save_probe.h"
#include "harness/soak.h"
#include "harness/steer_demo.h"

void InstallHarness() {
  steer::Install();
  econ_demo::Install();
  road_demo::Install();
  RunReport::Install();
  LevelCheck::Install();
  devtools::GameDigest::Install();
  save_probe::Install();
  soak::Install();
}
