#pragma once
// The end of a run flown by a scripted demo pilot (--steer-demo, --economy-demo): prints the
// replay it recorded, or says why there is none.

#include <cstdio>

#include "platform/scene/scene.h"

namespace devtools {

/// Prints the pilot's replay to standard output; false (the run fails) with one line on standard
/// error when the pilot did not fly, met a problem, or did not win within the frames given.
template <class Pilot>
bool FinishPilotRun(const kel::Scene& scene, const char* flag) {
  const Pilot* pilot = scene.FindSystem<Pilot>();
  if (!pilot) {
    std::fprintf(stderr, "keldron: %s plays the level itself and cannot follow a --replay\n", flag);
    return false;
  }
  if (!pilot->Problem().empty()) {
    std::fprintf(stderr, "keldron: %s: %s\n", flag, pilot->Problem().c_str());
    return false;
  }
  if (!pilot->Finished()) {
    std::fprintf(stderr, "keldron: %s: the level was not won within the frames given (--frames)\n", flag);
    return false;
  }
  std::fputs(pilot->ReplayJson().c_str(), stdout);
  return true;
}

}  // namespace devtools
