/*
 * Ties the campaign into the program's run through two options and a set of hooks that share one
 * Journey. Opening the save loads the campaign and chooses the first road; the scene and start
 * hooks hand that road to SaveSlot and RoadRun. The end hook reads back from RoadRun whether the
 * road was won and "Next road" pressed, and the round hook turns that answer into the next level.
 */
#include "campaign/campaign_types.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <memory>

#include "campaign/campaign.h"
#include "campaign/road_run.h"
#include "core/save_slot.h"
#include "platform/app/app_extensions.h"
#include "platform/app/options.h"
#include "platform/log/log.h"
#include "platform/storage/key_value_store.h"

namespace {

// What outlives one road's scene: the campaign and where the run is in it.
struct Journey {
  // Stays false in a --scene run, which makes the scene, start and round hooks do nothing.
  bool active = false;
  Campaign campaign;
  int32_t road = 1;
  int32_t place = 1;  // the saved place: the road to play next
  bool next = false;  // "Next road" ended the last road
};

// An empty result means the value is accepted. The number must use up the whole text, so "", "3x"
// and "+3" are all refused. Start's plain std::stoi relies on this check.
std::string CheckRoad(const std::string& value) {
  int64_t n = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (ec == std::errc() && end == value.data() + value.size() && n >= 1 && n <= Campaign::kLastRoad) return {};
  return "needs a road number from 1 to " + std::to_string(Campaign::kLastRoad) + ", not \"" + value + "\"";
}

// A plan with road 12, authored 2 and tier 1 reads "campaign: road 12, road 2 again at tier 1",
// then the second entry in brackets.
std::string Describe(const RoadPlan& plan, const Campaign& campaign) {
  std::string text = "campaign: road " + std::to_string(plan.road);
  if (plan.tier > 0)
    text += ", road " + std::to_string(plan.authored) + " again at tier " + std::to_string(plan.tier);
  return text + " (" + campaign.Entries()[static_cast<size_t>(plan.authored - 1)] + ")";
}

bool Start(Journey& journey, kel::KeyValueStore& store, kel::AppOptions& options) {
  if (options.scene_given) {
    if (options.Has("--road") || options.Has("--campaign")) {
      std::fprintf(stderr, "keldron: --scene plays one level alone; --road and --campaign play the campaign: "
                           "not both (keldron --help lists the options)\n");
      return false;
    }
    return true;
  }
  const std::string file = options.Has("--campaign") ? options.Value("--campaign") : Campaign::DefaultFile();
  std::string error;
  if (!Campaign::Load(file, journey.campaign, error)) {
    std::fprintf(stderr, "keldron: %s\n", error.c_str());
    return false;
  }
  journey.active = true;
  // The key contains the game version, so the campaign has to be loaded before the place can be
  // looked up.
  const std::string key = CampaignPlaceKey(journey.campaign.GameVersion());
  journey.place = 1;
  if (store.Has(key)) {
    const int32_t saved = store.Get(key, 1);
    journey.place = Campaign::Nearest(saved);
    if (journey.place != saved)
      kel::log::Warning("campaign: the save's place, road " + std::to_string(saved) + ", is no road of the campaign " +
                        "(1 to " + std::to_string(Campaign::kLastRoad) + "); starting at road " +
                        std::to_string(journey.place));
  }
  // --road changes only the road played now. The saved place is kept apart, so replaying an early
  // road does not move it back.
  journey.road = options.Has("--road") ? std::stoi(options.Value("--road")) : journey.place;
  options.scene = journey.campaign.Plan(journey.road).level;
  return true;
}

}  // namespace

namespace campaign {

void Install(kel::AppExtensions& app) {
  app.DeclareValue("--road", "N", "play the campaign from road N (default: the road the save has reached)", CheckRoad);
  app.DeclareValue("--campaign", "FILE", "the campaign to play (default: assets/campaign.json)");
  // One journey per program, shared by its calls (nothing of it is process-wide).
  const auto shared = std::make_shared<Journey>();
  app.on_save_open.push_back([shared](kel::KeyValueStore& store, kel::AppOptions& options) {
    return Start(*shared, store, options);
  });
  app.on_scene.push_back([shared](kel::Scene& scene, const kel::AppOptions&) {
    if (shared->active) scene.System<SaveSlot>().SetRoad(shared->road);
  });
  app.on_start.push_back([shared](kel::Scene& scene, const kel::AppOptions&) {
    Journey& journey = *shared;
    if (!journey.active) return;
    const RoadPlan plan = journey.campaign.Plan(journey.road);
    kel::log::Info(Describe(plan, journey.campaign));
    scene.System<RoadRun>().Begin(journey.campaign, plan, journey.place);
  });
  app.on_end.push_back([shared](kel::Scene& scene, const kel::AppOptions&) {
    Journey& journey = *shared;
    // The run may be null, so both answers below test it first.
    const RoadRun* run = scene.FindSystem<RoadRun>();
    journey.next = run && run->NextAsked();
    // With the place at 9, winning road 3 leaves it at 9. RoadRun::Finish advances its own copy by
    // the same rule; this one is what the next Begin receives. Widening to 64 bits keeps the + 1
    // from overflowing.
    if (run && run->Won()) journey.place = std::max(journey.place, Campaign::Nearest(int64_t{journey.road} + 1));
    return true;
  });
  app.on_round.push_back([shared](kel::KeyValueStore&, kel::AppOptions& options) {
    Journey& journey = *shared;
    if (!journey.active || !journey.next) return false;
    // Cleared so that one press moves on by one road only.
    journey.next = false;
    journey.road = Campaign::Nearest(int64_t{journey.road} + 1);
    options.scene = journey.campaign.Plan(journey.road).level;
    options.replay.clear();  // a replay plays the road it was made on
    return true;
  });
}

}  // namespace campaign
