#pragma once
// The campaign's part of one road while it is played.

#include <cstdint>

#include "campaign/campaign.h"
#include "campaign/road_panels.h"
#include "platform/object/object.h"
#include "platform/scene/scene.h"

class ZUB_Repair;
class ZUB_Storage;
struct ZUB_SignalLevel;

/// One road of the campaign being played (a scene system, begun once the road's level has
/// loaded). It shows the road's number, counts the time played on the road and the money
/// earned on it (saved under the road's own keys "ROAD_TIME", whole seconds, and "ROAD_EARNED",
/// so both go on across restarts), and at the win saves the campaign's place at once (the next
/// road, in the frame of the win) and shows the card with "Next road". A road that was already
/// repaired when it loaded shows the card after its first frame. "Next road" ends the level.
class RoadRun : public kel::SceneSystem {
 public:
  /// Saved names of the road's own values (beside "PROGRESS" and the rest).
  static constexpr const char* kTimeKey = "ROAD_TIME";
  static constexpr const char* kEarnedKey = "ROAD_EARNED";
  /// The saved name of the campaign's place, among road 1's keys (CampaignPlaceKey).
  static constexpr const char* kPlaceName = "CAMPAIGN_ROAD";

  explicit RoadRun(kel::Scene& scene) : _scene(scene) {}
  ~RoadRun() override;

  /// Begins road `plan.road` of `campaign`; `place` is the campaign's saved place (the road to
  /// play next), which a win moves on past this road.
  void Begin(const Campaign& campaign, const RoadPlan& plan, int32_t place);
  /// True once "Next road" was pressed.
  bool NextAsked() const { return _next_asked; }
  bool Won() const { return _won; }
  double Seconds() const { return _seconds; }
  int32_t Earned() const { return _earned; }
  const RoadPanels& Panels() const { return _panels; }

  void AfterLateTicks(float dt) override;
  void OnLevel(const ZUB_SignalLevel& signal);
  void OnNext();

 private:
  void Finish();
  void SavePlace(int32_t place);

  kel::Scene& _scene;
  RoadPlan _plan;
  int32_t _game_version = 0;
  int32_t _place = 1;
  kel::Ref<ZUB_Storage> _storage;
  kel::Ref<ZUB_Repair> _repair;
  RoadPanels _panels;
  bool _subscribed = false;
  bool _won = false;
  bool _next_asked = false;
  int _frames = 0;
  double _seconds = 0.0;
  int32_t _saved_seconds = -1;
  int32_t _earned = 0;
  int32_t _last_money = -1;  // -1 until the storage has loaded its money
};

/// The key of the campaign's place in a save of game version `version`: the road to play next.
std::string CampaignPlaceKey(int32_t version);
