#include <cstdio>

#include "campaign/campaign_types.h"
#include "devtools/devtools_types.h"
#include "feel/sound_run.h"
#include "game/all_types.h"
#include "harness/harness_types.h"
#include "platform/app/app.h"
#include "platform/app/app_extensions.h"
#include "platform/scene/registry.h"

int main(int argc, char** argv) {
  // The program's extensions: the campaign's, the developer aids', the sound's and the harness's options
  // and calls.
  kel::AppExtensions app;
  try {
    kel::RegisterAllTypes(kel::Registry::Instance());
    campaign::Install(app);
    devtools::Install(app);
    feel::Install(app);  // sound, vibration and feel in every run
    harness::Install(app);
  } catch (const kel::RegistrationError& e) {
    std::fprintf(stderr, "keldron: %s\n", e.what());
    return 1;
  }
  return kel::RunApp(argc, argv, app);
}
