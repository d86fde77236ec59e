#pragma once
// A road played again at a higher tier: its prices, money and dirt scaled up once it has loaded.

#include <cstdint>

#include "campaign/campaign.h"
#include "platform/scene/scene.h"

namespace road_tier {

/// `value` times `factor`, rounded to a whole 5 (a price or a sum of money as a shop shows it),
/// at least 5 for a value above 0 and at most 100 000 000.
int32_t Scaled(int32_t value, double factor);

/// Scales the loaded road in `scene` to `tier` (nothing for tier 0): unlock holders' prices and
/// paying rates and shop prices by the prices factor, money items by the money factor, and every
/// dirt counter's target by the dirt factor, at most 80 % of its surface's texels. Runs after the
/// level has begun and before its first frame; a holder's label shows its new price at once, a
/// shop's at the first refresh.
void Apply(kel::Scene& scene, const CampaignBeyond& beyond, int32_t tier);

}  // namespace road_tier
