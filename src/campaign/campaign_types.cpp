#include "campaign/campaign_types.h"

#include <charconv>
#include <cstdio>
#include <limits>

#include "campaign/campaign.h"
#include "campaign/road_run.h"
#include "core/save_slot.h"
#include "platform/app/app_extensions.h"
#include "platform/app/options.h"
#include "platform/log/log.h"
#include "platform/storage/key_value_store.h"

namespace {

// What outlives one road's scene: the campaign and where the run is in it.
struct Session {
  bool active = false;
  Campaign campaign;
  int32_t road = 1;
  int32_t place = 1;  // the saved place: the road to play next
  bool next = false;  // "Next road" ended the last road
};

Session& TheSession() {
  static Session session;
  return session;
}

std::string CheckRoad(const std::string& value) {
  int64_t n = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (ec == std::errc() && end == value.data() + value.size() && n >= 1 && n <= Campaign::kLastRoad) return {};
  return "needs a road number from 1 to " + std::to_string(Campaign::kLastRoad) + ", not \"" + value + "\"";
}

std::string Describe(const RoadPlan& plan, const Campaign& campaign) {
  std::string text = "campaign: road " + std::to_string(plan.road);
  if (plan.tier > 0)
    text += ", road " + std::to_string(plan.authored) + " again at tier " + std::to_string(plan.tier);
  return text + " (" + campaign.Entries()[static_cast<size_t>(plan.authored - 1)] + ")";
}

bool Start(kel::KeyValueStore& store, kel::AppOptions& options) {
  Session& session = TheSession();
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
  if (!Campaign::Load(file, session.campaign, error)) {
    std::fprintf(stderr, "keldron: %s\n", error.c_str());
    return false;
  }
  session.active = true;
  const std::string key = CampaignPlaceKey(session.campaign.GameVersion());
  session.place = 1;
  if (store.Has(key)) {
    const int32_t saved = store.Get(key, 1);
    session.place = Campaign::Nearest(saved);
    if (session.place != saved)
      kel::log::Warning("campaign: the save's place, road " + std::to_string(saved) + ", is no road of the campaign " +
                        "(1 to " + std::to_string(Campaign::kLastRoad) + "); starting at road " +
                        std::to_string(session.place));
  }
  session.road = options.Has("--road") ? std::stoi(options.Value("--road")) : session.place;
  options.scene = session.campaign.Plan(session.road).level;
  return true;
}

}  // namespace

namespace campaign {

void Install(kel::AppExtensions& app) {
  app.DeclareValue("--road", "N", "play the campaign from road N (default: the road the save has reached)", CheckRoad);
  app.DeclareValue("--campaign", "FILE", "the campaign to play (default: assets/campaign.json)");
  app.on_session.push_back(Start);
  app.on_scene.push_back([](kel::Scene& scene, const kel::AppOptions&) {
    if (TheSession().active) scene.System<SaveSlot>().SetRoad(TheSession().road);
  });
  app.on_start.push_back([](kel::Scene& scene, const kel::AppOptions&) {
    Session& session = TheSession();
    if (!session.active) return;
    const RoadPlan plan = session.campaign.Plan(session.road);
    kel::log::Info(Describe(plan, session.campaign));
    scene.System<RoadRun>().Begin(session.campaign, plan, session.place);
  });
  app.on_end.push_back([](kel::Scene& scene, const kel::AppOptions&) {
    Session& session = TheSession();
    const RoadRun* run = scene.FindSystem<RoadRun>();
    session.next = run && run->NextAsked();
    if (run && run->Won()) session.place = std::max(session.place, Campaign::Nearest(int64_t{session.road} + 1));
    return true;
  });
  app.on_round.push_back([](kel::KeyValueStore&, kel::AppOptions& options) {
    Session& session = TheSession();
    if (!session.active || !session.next) return false;
    session.next = false;
    session.road = Campaign::Nearest(int64_t{session.road} + 1);
    options.scene = session.campaign.Plan(session.road).level;
    options.replay.clear();  // a replay plays the road it was made on
    return true;
  });
}

}  // namespace campaign
