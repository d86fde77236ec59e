#pragma once
// The campaign: the ordered list of roads in one content file (assets/campaign.json), and the
// roads that follow the last one. See docs/levels.md, "The campaign".

#include <cstdint>
#include <string>
#include <vector>

/// How the roads after the last authored one are made: the authored roads from `from` on, again
/// and again, each time round one tier higher. At tier t prices are (1 + prices * t) times the
/// road's own, money (1 + money * t) times, and the dirt to paint (1 + dirt * t) times.
struct CampaignBeyond {
  int32_t from = 1;
  double prices = 0.5;
  double money = 0.35;
  double dirt = 0.08;
};

/// What road `road` of the campaign plays.
struct RoadPlan {
  int32_t road = 1;
  /// The level file, as the game opens it.
  std::string level;
  /// The authored road it is (1 .. the number of authored roads).
  int32_t authored = 1;
  /// 0 for an authored road; 1, 2, ... each time the campaign goes round again.
  int32_t tier = 0;
};

/// A campaign file, read and checked. Every road is a level file of its own; the roads listed
/// are played in order, then the campaign goes on for ever (CampaignBeyond).
class Campaign {
 public:
  /// The highest road number there is: far beyond any player, and low enough that every price
  /// of its tier stays a whole number the save can hold.
  static constexpr int32_t kLastRoad = 99999;

  /// The campaign the game plays: assets/campaign.json.
  static std::string DefaultFile();
  /// Reads and checks a campaign file; false with `error` set to one line, "FILE: at POINTER:
  /// MESSAGE" (POINTER "/" for the file as a whole), when it is not JSON, has no road, names a level file that is not there, lists one
  /// level twice, or has an entry of the wrong kind. Level paths are below the file's folder.
  static bool Load(const std::string& path, Campaign& out, std::string& error);

  /// Whether the JSON file at `path` is a campaign rather than a level (it has "roads" and no
  /// "objects"); false for anything that cannot be read.
  static bool IsCampaignFile(const std::string& path);

  /// The game version of the saves the campaign keeps its place in (every road's storage).
  int32_t GameVersion() const { return _game_version; }
  const CampaignBeyond& Beyond() const { return _beyond; }
  /// The level files of the authored roads, in order, as the game opens them.
  const std::vector<std::string>& Levels() const { return _levels; }
  /// The same as written in the file ("levels/road.json").
  const std::vector<std::string>& Entries() const { return _entries; }
  /// What road `road` plays, for 1 <= road <= kLastRoad.
  RoadPlan Plan(int32_t road) const;
  /// The road number held within 1 .. kLastRoad.
  static int32_t Nearest(int64_t road);

 private:
  int32_t _game_version = 0;
  CampaignBeyond _beyond;
  std::vector<std::string> _levels;
  std::vector<std::string> _entries;
};
