#include "devtools/devtools_types.h"

#include "devtools/autopaint.h"
#include "devtools/economy_demo.h"
#include "devtools/run_report.h"
#include "devtools/steer_demo.h"

void RegisterDevtoolsTypes(kel::Registry&) {
  autopaint::Install();
  steer::Install();
  econ_demo::Install();
  RunReport::Install();
}
