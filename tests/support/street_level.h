#pragma once
// A long street for load and navigation measures: the road level, lengthened by stretches of
// street beyond its far end, each with a union of four road blocks, houses and trees on both
// sides, money along the way, and its own piece of walkable street and of ground. The level is
// made as text, to be loaded with SceneLoader::LoadText and StreetBaseDir() (its prefab and model
// paths are the road level's own), or written anywhere with its paths made absolute.

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>

namespace test {

/// Length of one added stretch of street along -x.
inline constexpr float kStreetStretch = 24.0f;

/// The folder the street's prefab and model paths are relative to.
inline std::string StreetBaseDir() { return std::string(KELDRON_SOURCE_DIR) + "/assets/levels"; }

namespace street_detail {

/// Replaces every `from` in `s` by `to`.
inline void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

/// The first object of `list` with that name, or null.
inline nlohmann::json* Named(nlohmann::json& list, const std::string& name) {
  for (nlohmann::json& o : list) {
    if (o.value("name", "") == name) return &o;
  }
  return nullptr;
}

}  // namespace street_detail

/// The road level with `stretches` stretches of street added beyond its far end; empty when the
/// road level cannot be read. With `absolute_paths`, its prefab and model paths name the files
/// from the root, so the text can be saved in any folder.
inline std::string StreetLevelText(int stretches, bool absolute_paths = false) {
  using nlohmann::json;
  using street_detail::Named;
  std::ifstream in(StreetBaseDir() + "/road.json");
  std::stringstream text;
  text << in.rdbuf();
  json level = json::parse(text.str(), nullptr, false);
  if (level.is_discarded()) return {};
  json& objects = level["objects"];
  json* road = Named(objects, "Road");
  json* scenery = Named(objects, "Scenery");
  json* walk = Named(objects, "Street walk");
  json* ground = Named(objects, "Ground");
  json* money = Named(objects, "Money 7");
  if (!road || !scenery || !walk || !ground || !money) return {};
  const json block = (*road)["children"].back()["children"].front();  // the last union's first block
  const json house_left = *Named((*scenery)["children"], "House 6");
  const json house_right = *Named((*scenery)["children"], "House 5");
  const json tree = *Named((*scenery)["children"], "Tree 1");
  const float end = (*walk)["position"][0].get<float>() - (*walk)["components"][1]["mesh"]["size"][0].get<float>() / 2;
  const std::string block_text = block.dump();
  json added = json::array();
  for (int s = 0; s < stretches; ++s) {
    const float from = end - kStreetStretch * static_cast<float>(s);  // this stretch's near end
    const float centre = from - kStreetStretch / 2;
    const std::string tag = "s" + std::to_string(s + 1);
    json blocks = json::array();
    for (int b = 0; b < 4; ++b) {
      std::string t = block_text;
      const std::string id = tag + "b" + std::to_string(b + 1);
      street_detail::ReplaceAll(t, "\"d1_", "\"" + id + "_");
      street_detail::ReplaceAll(t, "\"@d1_", "\"@" + id + "_");
      street_detail::ReplaceAll(t, "\"d1\"", "\"" + id + "\"");
      street_detail::ReplaceAll(t, "\"D1\"", "\"Block " + id + "\"");
      json copy = json::parse(t);
      copy["position"][0] = from - 4.0f - 5.0f * static_cast<float>(b);
      blocks.push_back(std::move(copy));
    }
    const std::string union_id = "union_" + tag;
    (*road)["children"].push_back({{"name", "Union " + tag},
                                   {"id", union_id},
                                   {"active", false},
                                   {"components", json::array({{{"type", "ZUB_BlockUnion"}}})},
                                   {"children", blocks}});
    (*road)["components"][0]["_BLOCKS"].push_back("@" + union_id);
    json piece = *walk;
    piece["name"] = "Street walk " + tag;
    piece["position"][0] = centre;
    piece["components"][1]["mesh"]["size"][0] = kStreetStretch;
    added.push_back(piece);
    json floor = *ground;
    floor["name"] = "Ground " + tag;
    floor["position"][0] = centre;
    floor["components"] = json::array({{{"type", "BoxCollider"}, {"size", {kStreetStretch, 1, 50}}}});
    added.push_back(floor);
    for (int k = 0; k < 3; ++k) {
      const float x = from - 4.0f - 8.0f * static_cast<float>(k);
      for (const json* h : {&house_left, &house_right}) {
        json house = *h;
        house["name"] = "House " + tag + "." + std::to_string(k + 1) + (h == &house_left ? "L" : "R");
        house["position"][0] = x;
        (*scenery)["children"].push_back(house);
      }
      for (const float z : {-18.5f, 18.5f}) {
        json t = tree;
        t["name"] = "Tree " + tag + "." + std::to_string(k + 1) + (z < 0 ? "L" : "R");
        t["position"] = {x - 4.0f, 0, z};
        (*scenery)["children"].push_back(t);
      }
    }
    for (int k = 0; k < 2; ++k) {
      json m = *money;
      m["name"] = "Money " + tag + "." + std::to_string(k + 1);
      m["position"] = {from - 6.5f - 10.0f * static_cast<float>(k), 0.0f, k == 0 ? 4.6f : -4.6f};
      added.push_back(m);
    }
  }
  // The hedge that closed the street's far end closes the new end.
  if (json* hedges = Named(objects, "Hedges")) {
    if (json* west = Named((*hedges)["children"], "West")) {
      (*west)["position"][0] = end - kStreetStretch * static_cast<float>(stretches) + 0.5f;
    }
  }
  for (json& o : added) objects.push_back(std::move(o));
  std::string out = level.dump();
  if (absolute_paths) street_detail::ReplaceAll(out, "\"../", "\"" + StreetBaseDir() + "/../");
  return out;
}

}  // namespace test
