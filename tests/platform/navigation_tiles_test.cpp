// The tiled navigation mesh: the shipped levels are small enough to be one tile (built as they
// always were; the campaign's longer roads aside), and a long street is built in tiles joined into one mesh that reaches every block
// and every point the bots walk to.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/content/scene_loader.h"
#include "platform/input/input_state.h"
#include "platform/navigation/nav_walkable.h"
#include "platform/navigation/navigation.h"
#include "platform/scene/scene.h"
#include "platform/storage/key_value_store.h"
#include "support/street_level.h"

namespace kel {
namespace {

namespace fs = std::filesystem;

/// Loads a level as the game does, on a save of its own in memory.
struct Level {
  KeyValueStore store;
  Scene scene;
  Level() {
    store.OpenInMemory();
    scene.SetStore(&store);
    scene.System<InputState>().SetScreenSize(Vec2(540, 960));
  }
  ~Level() {
    if (scene.RootCount() > 0) scene.End();
  }
  Navigation& nav() { return scene.System<Navigation>(); }
};

void Collect(const SceneObject& o, const std::string& prefix, std::vector<const SceneObject*>& out) {
  if (o.Name().rfind(prefix, 0) == 0) out.push_back(&o);
  for (size_t i = 0; i < o.ChildCount(); ++i) Collect(*o.Child(i), prefix, out);
}

TEST(NavigationTiles, EveryShippedLevelIsOneTile) {
  int meshes = 0;
  for (const auto& entry : fs::directory_iterator(std::string(KELDRON_SOURCE_DIR) + "/assets/levels")) {
    if (entry.path().extension() != ".json") continue;
    // The campaign's later roads (road_02.json ...) are longer and may be tiled: they were never
    // built another way, and the campaign's tests play every one of them to its win.
    if (std::regex_match(entry.path().filename().string(), std::regex("road_[0-9]+\\.json"))) continue;
    SCOPED_TRACE(entry.path().filename().string());
    Level level;
    LoadError error;
    ASSERT_TRUE(SceneLoader::LoadFile(level.scene, entry.path().string(), error)) << error.ToString();
    std::vector<NavWalkable*> ground;
    level.scene.FindAll(ground);
    if (ground.empty()) continue;
    ASSERT_TRUE(level.nav().Build()) << level.nav().Error();
    EXPECT_EQ(level.nav().TileCount(), 1u);
    ++meshes;
  }
  EXPECT_GE(meshes, 3);  // the levels with walkable ground
}

TEST(NavigationTiles, ALongStreetIsTiledAndItsBlocksAndPointsAreReachedFromTheYard) {
  Level level;
  LoadError error;
  ASSERT_TRUE(SceneLoader::LoadText(level.scene, test::StreetLevelText(12), "street.json", test::StreetBaseDir(),
                                    error))
      << error.ToString();
  ASSERT_TRUE(level.nav().Build()) << level.nav().Error();
  // The load made the mesh for the level's bots (its check); the build takes that one.
  EXPECT_EQ(level.nav().MeshSource(), NavMeshSource::kept);
  // About 400 m of street at cells of 0.25: seven tiles along it.
  EXPECT_EQ(level.nav().TileCount(), 7u);
  std::vector<const SceneObject*> targets;
  for (size_t i = 0; i < level.scene.RootCount(); ++i) {
    Collect(*level.scene.Root(i), "Block s", targets);
    Collect(*level.scene.Root(i), "Point ", targets);
  }
  ASSERT_GT(targets.size(), 12u * 4 * 7);
  for (const Vec3& from : {Vec3(0, 0, 0), Vec3(-3, 0, -3)}) {  // the worker's start, a bot's
    for (const SceneObject* t : targets) {
      const NavReach r = level.nav().Reach(from, t->transform().Position());
      ASSERT_TRUE(r.from_on_mesh);
      EXPECT_TRUE(r.to_on_mesh && r.connected) << t->Name() << " of " << t->Parent()->Name();
    }
  }
}

}  // namespace
}  // namespace kel
