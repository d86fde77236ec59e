#pragma once
// Developer aids for long runs (scripts/soak).
//
//   --soak SECONDS    plays the level in rounds until SECONDS of game time have passed in all:
//                     a round ends one second after the win, and the next loads the level again
//                     on the same save with the road made fresh (its saved progress removed;
//                     money, bots, paid holders and shop levels kept), so bought bots repair it
//                     again on their own. A --replay plays in the first round only; each later
//                     round takes the next seed.
//   --vitals SECONDS  every SECONDS of game time (counted over all rounds) prints the program's
//                     resident memory now and at its peak, and each object pool's copies.

#include <string>

#include "platform/scene/scene.h"

namespace kel {
class AppExtensions;
}  // namespace kel

namespace soak {

/// The line --vitals prints at `seconds` of game time.
std::string VitalsLine(const kel::Scene& scene, double seconds);

/// Declares --soak and --vitals and adds their calls; the rounds' count is kept by those calls.
void Install(kel::AppExtensions& app);

}  // namespace soak
