#include <cstdio>

#include "game/all_types.h"
#include "harness/harness_types.h"
#include "platform/app/app.h"
#include "platform/scene/registry.h"

int main(int argc, char** argv) {
  try {
    kel::RegisterAllTypes(kel::Registry::Instance());
  } catch (const kel::RegistrationError& e) {
    std::fprintf(stderr, "keldron: %s\n", e.what());
    return 1;
  }
  InstallHarness();
  return kel::RunApp(argc, argv);
}
