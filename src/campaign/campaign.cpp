/*
 * Reads the campaign file into a checked list of level files and works out which level any road
 * number plays. Load fills a Campaign step by step and stops at the first problem, which Fail
 * turns into the error text. Plan then answers from the loaded list and the beyond settings alone,
 * without touching the disk, so a successful Load has to come first. IsCampaignFile only looks at
 * the top-level keys and checks nothing else.
 */
#include "campaign/campaign.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/content/asset_files.h"
#include "platform/content/scene_loader.h"
#include "platform/settings/settings.h"

namespace {

// One line naming the file and the place in it, as a level's load error reads ("at /" for the
// file as a whole).
bool Fail(std::string& error, const std::string& file, const std::string& pointer, const std::string& message) {
  // Returning false lets a caller set the message and leave in one statement.
  error = file + ": at " + (pointer.empty() ? "/" : pointer) + ": " + message;
  return false;
}

// Stops at the first key outside `keys` and hands it back in `unknown`, so the caller can point at
// it. Missing keys pass; Load checks for the needed ones itself.
bool OnlyKeys(const kel::Json& object, std::initializer_list<const char*> keys, std::string& unknown) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; })) {
      unknown = it.key();
      return false;
    }
  }
  return true;
}

// A missing key is accepted and leaves `out` as it was, which is how the defaults of
// CampaignBeyond survive. Both 0 and 10 are accepted; 10.5 or a string is refused.
bool ReadFraction(const kel::Json& beyond, const char* key, double& out, const std::string& file, std::string& error) {
  if (!beyond.contains(key)) return true;
  const kel::Json& v = beyond[key];
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0.0 || v.get<double>() > 10.0)
    return Fail(error, file, std::string("/beyond/") + key, "expected a number from 0 to 10, found " + v.dump());
  out = v.get<double>();
  return true;
}

}  // namespace

std::string Campaign::DefaultFile() { return kel::FindAssetFile("campaign.json"); }

bool Campaign::IsCampaignFile(const std::string& path) {
  std::string text, why;
  if (!kel::SceneLoader::ReadFromDisk(path, text, why)) return false;
  // With exceptions off, bad JSON gives a discarded value, which is not an object, so the answer
  // is false.
  const kel::Json json = kel::Json::parse(text, nullptr, /*allow_exceptions=*/false);
  return json.is_object() && json.contains("roads") && !json.contains("objects");
}

// Clamps in 64 bits before narrowing: 5000000000 gives 99999 instead of wrapping, and 0 or a
// negative number gives 1.
int32_t Campaign::Nearest(int64_t road) { return static_cast<int32_t>(std::clamp<int64_t>(road, 1, kLastRoad)); }

bool Campaign::Load(const std::string& path, Campaign& out, std::string& error) {
  // Clears what an earlier load left. After a failure `out` may be partly filled, so use it only
  // when Load returns true.
  out = Campaign();
  std::string text, why;
  if (!kel::SceneLoader::ReadFromDisk(path, text, why)) return Fail(error, path, "", why);
  const kel::Json json = kel::Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return Fail(error, path, "", "not valid JSON");
  if (!json.is_object()) return Fail(error, path, "", "expected an object, found " + kel::detail::JsonKind(json));
  std::string unknown;
  if (!OnlyKeys(json, {"game_version", "beyond", "roads"}, unknown))
    return Fail(error, path, "/" + unknown, "unknown entry (a campaign holds \"game_version\", \"beyond\" and \"roads\")");

  if (!json.contains("game_version")) return Fail(error, path, "", "no \"game_version\"");
  int64_t version = 0;
  if (!kel::detail::IntegerInRange(json["game_version"], 0, std::numeric_limits<int32_t>::max(), version, why))
    return Fail(error, path, "/game_version", why);
  out._game_version = static_cast<int32_t>(version);

  if (!json.contains("roads")) return Fail(error, path, "", "no \"roads\"");
  const kel::Json& roads = json["roads"];
  if (!roads.is_array()) return Fail(error, path, "/roads", "expected a list, found " + kel::detail::JsonKind(roads));
  if (roads.empty()) return Fail(error, path, "/roads", "the campaign has no road");
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::vector<std::string> seen, identities;
  for (size_t i = 0; i < roads.size(); ++i) {
    const std::string at = "/roads/" + std::to_string(i);
    const std::string road = "road " + std::to_string(i + 1);
    const kel::Json& entry = roads[i];
    if (!entry.is_object()) return Fail(error, path, at, "expected an object, found " + kel::detail::JsonKind(entry));
    if (!OnlyKeys(entry, {"level", "design"}, unknown))
      return Fail(error, path, at + "/" + unknown, "unknown entry (a road holds \"level\" and \"design\")");
    if (!entry.contains("level") || !entry["level"].is_string() || entry["level"].get<std::string>().empty())
      return Fail(error, path, at, road + " names no level file (\"level\")");
    const std::string level = entry["level"].get<std::string>();
    const std::string file = (folder / level).lexically_normal().string();
    // Passing an error code makes a failed lookup count as a missing file instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
      return Fail(error, path, at + "/level", road + "'s level " + level + " is not there (" + file + ")");
    // The same file however it is named (a folder up and down again, a link, a path from the root).
    const std::string identity = std::filesystem::canonical(file, ec).string();
    // Each accepted road adds one identity, so a position here is a road number less one: a match
    // at index 0 is reported as road 1.
    const auto same = std::find(identities.begin(), identities.end(), identity);
    if (same != identities.end())
      return Fail(error, path, at + "/level",
                  road + " plays " + level + ", which road " + std::to_string(same - identities.begin() + 1) +
                      " plays already: each road is a level of its own");
    identities.push_back(identity);
    seen.push_back(file);
    out._entries.push_back(level);
  }
  out._levels = seen;

  if (json.contains("beyond")) {
    const kel::Json& beyond = json["beyond"];
    if (!beyond.is_object()) return Fail(error, path, "/beyond", "expected an object, found " + kel::detail::JsonKind(beyond));
    if (!OnlyKeys(beyond, {"from", "prices", "money", "dirt"}, unknown))
      return Fail(error, path, "/beyond/" + unknown, "unknown entry (\"from\", \"prices\", \"money\", \"dirt\")");
    if (beyond.contains("from")) {
      int64_t from = 0;
      // Keeping `from` within the listed roads guarantees Plan a cycle of at least one road to
      // divide by.
      if (!kel::detail::IntegerInRange(beyond["from"], 1, static_cast<int64_t>(seen.size()), from, why))
        return Fail(error, path, "/beyond/from", why + " (a road of the list, counted from 1)");
      out._beyond.from = static_cast<int32_t>(from);
    }
    // The chain stops at the first bad value, so its message is the one returned.
    if (!ReadFraction(beyond, "prices", out._beyond.prices, path, error) ||
        !ReadFraction(beyond, "money", out._beyond.money, path, error) ||
        !ReadFraction(beyond, "dirt", out._beyond.dirt, path, error))
      return false;
  }
  return true;
}

RoadPlan Campaign::Plan(int32_t road) const {
  RoadPlan plan;
  plan.road = Nearest(road);
  const int32_t authored = static_cast<int32_t>(_levels.size());
  if (plan.road <= authored) {
    plan.authored = plan.road;
  } else {
    // Round and round the roads from `from` on, one tier higher each time.
    const int32_t cycle = authored - _beyond.from + 1;
    // Counts from 0 at the first road after the list. With 5 authored roads and `from` 3 the cycle
    // is 3: road 6 has past 0 and plays road 3 at tier 1, road 8 plays road 5 at tier 1, and road
    // 9 plays road 3 at tier 2.
    const int32_t past = plan.road - authored - 1;
    plan.authored = _beyond.from + past % cycle;
    plan.tier = 1 + past / cycle;
  }
  plan.level = _levels.empty() ? std::string() : _levels[static_cast<size_t>(plan.authored - 1)];
  return plan;
}
