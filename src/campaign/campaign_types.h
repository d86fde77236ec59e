#pragma once
// The campaign's place in the program: its options and the calls that play road after road.

namespace kel {
class AppExtensions;
}  // namespace kel

namespace campaign {

/// Declares --road N and --campaign FILE and adds the campaign's calls to the run. A run without
/// --scene plays the campaign: from the road the save holds (road 1 for a new save, or a save
/// made before there was a campaign), or from --road N; "Next road" plays the next road in the
/// same window. A run with --scene plays that one level alone, as it always did.
void Install(kel::AppExtensions& app);

}  // namespace campaign
