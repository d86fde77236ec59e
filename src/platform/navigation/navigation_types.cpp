/*
 * Describes the navigation settings field by field, reads them from a scene section, and registers
 * the agent, walkable and obstacle components along with that section. RegisterNavigationTypes
 * only hands LoadSection to the registry. Once called, LoadSection fills a local record through
 * the field list, runs Check on it, and passes it to the scene's Navigation system.
 */
#include "platform/navigation/navigation_types.h"

#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_obstacle.h"
#include "platform/navigation/nav_settings.h"
#include "platform/navigation/nav_walkable.h"
#include "platform/navigation/navigation.h"
#include "platform/settings/settings.h"

// LoadSection gets its fields from this list, so a new member of NavSettings is not loaded until
// it has an entry here.
KEL_RECORD_FIELDS(kel::NavSettings,
    kel::Setting("cell_size", &kel::NavSettings::cell_size),
    kel::Setting("cell_height", &kel::NavSettings::cell_height),
    kel::Setting("agent_height", &kel::NavSettings::agent_height),
    kel::Setting("agent_radius", &kel::NavSettings::agent_radius),
    kel::Setting("agent_max_climb", &kel::NavSettings::agent_max_climb),
    kel::Setting("agent_max_slope", &kel::NavSettings::agent_max_slope),
    kel::Setting("region_min_size", &kel::NavSettings::region_min_size),
    kel::Setting("region_merge_size", &kel::NavSettings::region_merge_size),
    kel::Setting("edge_max_len", &kel::NavSettings::edge_max_len),
    kel::Setting("edge_max_error", &kel::NavSettings::edge_max_error),
    kel::Setting("verts_per_poly", &kel::NavSettings::verts_per_poly),
    kel::Setting("detail_sample_dist", &kel::NavSettings::detail_sample_dist),
    kel::Setting("detail_sample_max_error", &kel::NavSettings::detail_sample_max_error),
    kel::Setting("max_agents", &kel::NavSettings::max_agents));

namespace kel {
namespace {

// LoadRecord takes a context for resolving object references; this one refuses each lookup with
// null and an error.
class NoReferences : public LoadContext {
 public:
  SceneObject* ResolveObject(const std::string&, std::string& error) override {
    error = "the navigation section holds no references";
    return nullptr;
  }
};

/// The scene file's "navigation" section: the settings the mesh is built with.
bool LoadSection(Scene& scene, const SettingIn& section, std::string& error) {
  NavSettings settings;
  NoReferences ctx;
  std::string err;
  if (!LoadRecord(RecordTraits<NavSettings>::Fields(), &settings, section.json, ctx, err)) {
    // "/field\tmessage" names the field below the section.
    const size_t tab = err.find('\t');
    // Drops the leading slash and turns the tab into a colon: "/cell_size\ttoo small" has its tab
    // at 10, so substr(1, 9) leads to "cell_size: too small".
    error = tab == std::string::npos ? err : err.substr(1, tab - 1) + ": " + err.substr(tab + 1);
    return false;
  }
  error = settings.Check();
  if (!error.empty()) return false;
  // Reached only after loading and Check both succeed, so a rejected section leaves the system's
  // settings as they were.
  scene.System<Navigation>().SetSettings(settings);
  return true;
}

}  // namespace

void RegisterNavigationTypes(Registry& registry) {
  registry.Add<NavAgent>("NavAgent", {
      Setting("speed", &NavAgent::speed),
      Setting("acceleration", &NavAgent::acceleration),
      Setting("angular_speed", &NavAgent::angular_speed),
      Setting("radius", &NavAgent::radius),
      Setting("height", &NavAgent::height),
      Setting("stopping_distance", &NavAgent::stopping_distance),
      Setting("update_rotation", &NavAgent::update_rotation),
  });
  registry.Add<NavWalkable>("NavWalkable");
  registry.Add<NavObstacle>("NavObstacle");
  registry.AddSceneSection("navigation", LoadSection);
}

}  // namespace kel
