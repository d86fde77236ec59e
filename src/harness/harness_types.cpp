#include "harness/harness_types.h"

#include "harness/economy_demo.h"
#include "harness/game_digest.h"
#include "harness/level_check.h"
#include "harness/road_demo.h"
#include "harness/run_report.h"
#include "harness/save_probe.h"
#include "harness/soak.h"
#include "harness/steer_demo.h"

namespace harness {

// The order of the calls at each stage, and so of the lines printed at a run's end.
void Install(kel::AppExtensions& app) {
  steer::Install(app);
  econ_demo::Install(app);
  road_demo::Install(app);
  run_report::Install(app);
  level_check::Install(app);
  digest::Install(app);
  save_probe::Install(app);
  soak::Install(app);
}

}  // namespace harness
