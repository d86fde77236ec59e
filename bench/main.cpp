/*
 * Registers the game's types before benchmarks load scenes that need them, then runs those the
 * command line selects; a registration error or unknown argument exits with 1.
 */
#include <benchmark/benchmark.h>

#include <cstdio>

#include "game/all_types.h"
#include "platform/scene/registry.h"

int main(int argc, char** argv) {
  try {
    kel::RegisterAllTypes(kel::Registry::Instance());
  } catch (const kel::RegistrationError& e) {
    std::fprintf(stderr, "keldron_bench: %s\n", e.what());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
