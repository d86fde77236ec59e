/*
 * Raises a loaded road's prices, money items and dirt targets in place for a higher tier. Apply
 * derives one factor for each group from the tier and the campaign's rates, then walks the scene's
 * components. It multiplies whatever values it finds, so a second call on the same scene would
 * compound them.
 */
#include "campaign/road_tier.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "economy/zub_holder.h"
#include "economy/zub_shop.h"
#include "economy/zub_stuf.h"
#include "platform/paint/paintable_surface.h"
#include "repair/zub_dirty.h"

namespace road_tier {

namespace {

constexpr double kMostMoney = 100'000'000.0;
constexpr double kMostDirt = 0.8;  // of a surface's texels: room is left for the corners a brush misses

}  // namespace

// For 12 and 1.5 the product 18 is 3.6 fives, rounded to 4, giving 20. Zero and negative values
// pass unchanged. The cap is applied while still a double, before the narrowing cast.
int32_t Scaled(int32_t value, double factor) {
  if (value <= 0) return value;
  const double v = std::min(static_cast<double>(value) * factor, kMostMoney);
  return std::max<int32_t>(5, static_cast<int32_t>(std::lround(v / 5.0)) * 5);
}

void Apply(kel::Scene& scene, const CampaignBeyond& beyond, int32_t tier) {
  if (tier <= 0) return;
  // A rate of 0.25 at tier 2 gives a factor of 1.5.
  const double prices = 1.0 + beyond.prices * tier;
  const double money = 1.0 + beyond.money * tier;
  const double dirt = 1.0 + beyond.dirt * tier;
  std::vector<ZUB_Holder*> holders;
  scene.FindAll<ZUB_Holder>(holders, true);
  for (ZUB_Holder* h : holders) {
    h->NUM_NEED = Scaled(h->NUM_NEED, prices);
    // Paying takes as long as it did: the rate grows with the price.
    h->NUM_PER_SECOND = std::max<int32_t>(1, static_cast<int32_t>(std::lround(h->NUM_PER_SECOND * prices)));
    if (kel::TextLabel* text = h->_text.Get()) text->SetText(std::to_string(h->_num) + "/" + std::to_string(h->NUM_NEED));
  }
  std::vector<ZUB_Shop*> shops;
  scene.FindAll<ZUB_Shop>(shops, true);
  for (ZUB_Shop* shop : shops) {
    for (ZUB_UpgradeLevel& level : shop->LEVELS) level.PRICE = Scaled(level.PRICE, prices);
  }
  std::vector<ZUB_Stuf*> items;
  scene.FindAll<ZUB_Stuf>(items, true);
  for (ZUB_Stuf* item : items) item->NUM = Scaled(item->NUM, money);
  std::vector<ZUB_Dirty*> dirts;
  scene.FindAll<ZUB_Dirty>(dirts, true);
  for (ZUB_Dirty* d : dirts) {
    const kel::PaintableSurface* surface = d->Owner().GetComponent<kel::PaintableSurface>();
    const int32_t most = surface ? static_cast<int32_t>(kMostDirt * surface->width * surface->height) : d->MAX;
    // On a 100 by 100 surface the limit is 8000, so 6000 at factor 1.5 stops there instead of
    // 9000. The outer max keeps a target already above the limit from shrinking; without a surface
    // the target stays as it is.
    d->MAX = std::max(d->MAX, std::min(most, static_cast<int32_t>(std::lround(d->MAX * dirt))));
  }
}

}  // namespace road_tier
