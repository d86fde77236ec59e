#include "campaign/road_run.h"

#include <algorithm>
#include <cmath>

#include "campaign/road_tier.h"
#include "core/zub_signals_types.h"
#include "core/zub_storage.h"
#include "platform/log/log.h"
#include "platform/storage/key_value_store.h"
#include "repair/zub_repair.h"

std::string CampaignPlaceKey(int32_t version) {
  // As ZUB_Storage makes road 1's keys: the place belongs to the whole campaign, not to a road.
  return "ZUB_KELDRON_" + std::to_string(version) + "__" + RoadRun::kPlaceName;
}

RoadRun::~RoadRun() {
  if (_subscribed) _scene.Signals().Unsubscribe<&RoadRun::OnLevel>(this);
}

void RoadRun::Begin(const Campaign& campaign, const RoadPlan& plan, int32_t place) {
  _plan = plan;
  _game_version = campaign.GameVersion();
  _place = place;
  _storage = _scene.FindFirst<ZUB_Storage>();
  _repair = _scene.FindFirst<ZUB_Repair>();
  road_tier::Apply(_scene, campaign.Beyond(), plan.tier);
  if (ZUB_Storage* storage = _storage.Get()) {
    _seconds = std::max<int32_t>(0, storage->Load(kTimeKey));
    _saved_seconds = static_cast<int32_t>(_seconds);
    _earned = std::max<int32_t>(0, storage->Load(kEarnedKey));
  }
  _panels.Make(_scene, plan.road);
  if (kel::Button* next = _panels.NextButton()) next->on_click.Subscribe<&RoadRun::OnNext>(this);
  if (_scene.Signals().IsDeclared<ZUB_SignalLevel>()) {
    _scene.Signals().Subscribe<&RoadRun::OnLevel>(this);
    _subscribed = true;
  }
}

void RoadRun::AfterLateTicks(float dt) {
  ++_frames;
  ZUB_Storage* storage = _storage.Get();
  if (!_won && storage) {
    _seconds += dt;
    if (static_cast<int32_t>(_seconds) != _saved_seconds) {
      _saved_seconds = static_cast<int32_t>(_seconds);
      storage->Save(kTimeKey, _saved_seconds);
    }
  }
  if (storage && storage->_loaded) {
    // Money earned is every rise of the money while the road is played; spending takes nothing off.
    if (_last_money >= 0 && storage->_money > _last_money && !_won) {
      _earned += storage->_money - _last_money;
      storage->Save(kEarnedKey, _earned);
    }
    _last_money = storage->_money;
  }
  // A road repaired before this start: its first frame has shown it finished.
  if (_frames == 1 && !_won) {
    const ZUB_Repair* repair = _repair.Get();
    if (repair && !repair->GetCurrentBlocks() && repair->_progress > 0) Finish();
  }
}

void RoadRun::OnLevel(const ZUB_SignalLevel& signal) {
  if (signal.STATE == ZUB_LevelState::win && !_won) Finish();
}

void RoadRun::Finish() {
  _won = true;
  if (ZUB_Storage* storage = _storage.Get()) storage->Save(kTimeKey, static_cast<int32_t>(_seconds));
  // The place moves on at once, in this frame's commit: a game killed now starts on the next road.
  SavePlace(std::max(_place, Campaign::Nearest(static_cast<int64_t>(_plan.road) + 1)));
  _panels.ShowCard(_plan.road, _seconds, _earned);
  kel::log::Info("campaign: road " + std::to_string(_plan.road) + " repaired in " + RoadPanels::Clock(_seconds) +
                 ", $" + std::to_string(_earned) + " earned");
}

void RoadRun::SavePlace(int32_t place) {
  _place = place;
  const ZUB_Storage* storage = _storage.Get();
  if (storage && storage->_cheat) return;  // the cheat switch saves nothing
  if (kel::KeyValueStore* store = _scene.Store()) store->Set(CampaignPlaceKey(_game_version), place);
}

void RoadRun::OnNext() {
  if (!_won || _next_asked) return;
  _next_asked = true;
  _scene.RequestStop();
}
