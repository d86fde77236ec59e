#pragma once
// The harness that plays, checks and measures whole runs: scripted players, the level check, the
// digest, the save probe, the soak and the run report.

namespace kel {
class AppExtensions;
}  // namespace kel

namespace harness {

/// Declares the harness's flags, options and commands and adds its calls to the run.
void Install(kel::AppExtensions& app);

}  // namespace harness
