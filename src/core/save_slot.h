#pragma once
// Which road of the campaign a scene's level is, for the keys its storage saves under.

#include <cstdint>
#include <string>

#include "platform/scene/scene.h"

/// The road a scene plays (a scene system, set before the level loads). Each road keeps its own
/// saved values: road 1's keys are the game's first ones (a level played alone, and every save
/// made before there was a campaign, are road 1), a later road's keys carry its number after the
/// game version. A scene without a slot is road 1.
class SaveSlot : public kel::SceneSystem {
 public:
  explicit SaveSlot(kel::Scene&) {}
  void SetRoad(int32_t road) { _road = road; }
  int32_t Road() const { return _road; }
  /// What road `road`'s keys carry after the game version's part: nothing for road 1 (and
  /// below), "road<N>_" for a later one.
  static std::string KeyInfix(int32_t road) { return road <= 1 ? std::string() : "road" + std::to_string(road) + "_"; }

 private:
  int32_t _road = 1;
};
