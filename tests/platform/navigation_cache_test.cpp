// The navigation mesh cache: a built mesh is written to the level's file and read back at the
// next start of the same geometry; a file that is stale, of another version, damaged, or not a
// file at all is never used: the mesh is built again, the same as before, and the file replaced.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/navigation/nav_hash.h"
#include "platform/navigation/nav_obstacle.h"
#include "platform/navigation/nav_walkable.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/scene.h"
#include "support/temp_dir.h"

namespace kel {
namespace {

namespace fs = std::filesystem;

/// A ground with a crate on it, in a scene named "yard" whose meshes are kept in `folder`.
struct Yard {
  Scene scene;
  explicit Yard(const std::string& folder, float crate_x = 2.0f) {
    scene.SetName("yard");
    SceneObject* ground = scene.CreateObject("Ground");
    ground->transform().SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->size = Vec3(20, 1, 20);
    ground->AddComponent<NavWalkable>();
    SceneObject* crate = scene.CreateObject("Crate");
    crate->transform().SetPosition(Vec3(crate_x, 0.5f, 0));
    crate->AddComponent<BoxCollider>()->size = Vec3(2, 1, 6);
    crate->AddComponent<NavObstacle>();
    nav().SetCacheFolder(folder);
  }
  Navigation& nav() { return scene.System<Navigation>(); }
  /// Where the mesh puts three points: enough to tell two meshes apart.
  std::string Probe() {
    std::string out;
    for (const Vec3& p : {Vec3(0.9f, 0, 0.3f), Vec3(-6, 0, 7), Vec3(3.4f, 0, -2.9f)}) {
      Vec3 on;
      if (nav().SamplePosition(p, 2.0f, on)) out += std::to_string(on.x) + "," + std::to_string(on.z) + ";";
    }
    return out;
  }
};

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(NavigationCache, ABuiltMeshIsReadBackAtTheNextStartAndOtherGeometryIsBuiltAgain) {
  test::TempDir dir;
  std::string built_probe;
  std::string file;
  {
    Yard yard(dir.path());
    ASSERT_TRUE(yard.nav().Build());
    EXPECT_EQ(yard.nav().MeshSource(), NavMeshSource::built);
    file = yard.nav().CacheFile();
    EXPECT_EQ(file, dir.Path("yard.navmesh"));
    EXPECT_TRUE(fs::is_regular_file(file));
    built_probe = yard.Probe();
    ASSERT_TRUE(yard.nav().Build());  // nothing changed: the same mesh, with a fresh crowd
    EXPECT_EQ(yard.nav().MeshSource(), NavMeshSource::kept);
  }
  const std::string written = ReadBytes(file);
  {
    Yard yard(dir.path());
    ASSERT_TRUE(yard.nav().Build());
    EXPECT_EQ(yard.nav().MeshSource(), NavMeshSource::cache);
    EXPECT_EQ(yard.Probe(), built_probe);
  }
  {
    Yard moved(dir.path(), -3.0f);
    ASSERT_TRUE(moved.nav().Build());
    EXPECT_EQ(moved.nav().MeshSource(), NavMeshSource::built);
    EXPECT_NE(ReadBytes(file), written);
  }
  {
    Yard uncached("");
    ASSERT_TRUE(uncached.nav().Build());
    EXPECT_EQ(uncached.nav().CacheFile(), "");
  }
}

TEST(NavigationCache, AStaleWrongVersionOrDamagedFileIsBuiltAgainAndReplaced) {
  test::TempDir dir;
  test::TempDir elsewhere;
  std::string file;
  std::string good;
  std::string probe;
  {
    Yard yard(dir.path());
    ASSERT_TRUE(yard.nav().Build());
    file = yard.nav().CacheFile();
    good = ReadBytes(file);
    probe = yard.Probe();
  }
  std::string stale;  // a whole file, of the same level with its crate elsewhere
  {
    Yard moved(elsewhere.path(), -3.0f);
    ASSERT_TRUE(moved.nav().Build());
    stale = ReadBytes(moved.nav().CacheFile());
  }
  ASSERT_GT(good.size(), 200u);
  // The layout (nav_mesh_cache.h): the format's version at 8, the first tile's size at 60 and its
  // data (the navigation library's tile header: polygon count at 24) from 64, the checksum last.
  auto with_checksum = [](std::string bytes) {
    NavHash sum;
    sum.Bytes(bytes.data(), bytes.size() - 8);
    const uint64_t v = sum.Result();
    std::memcpy(bytes.data() + bytes.size() - 8, &v, 8);
    return bytes;
  };
  struct Case {
    const char* name;
    std::function<std::string(std::string)> plant;
  };
  const Case cases[] = {
      {"stale: built from other geometry", [&](std::string) { return stale; }},
      {"of another format version",
       [](std::string b) {
         b[8] = static_cast<char>(b[8] + 1);
         return b;
       }},
      {"a byte flipped in the mesh",
       [](std::string b) {
         b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x10);
         return b;
       }},
      {"cut short", [](std::string b) { return b.substr(0, b.size() / 2); }},
      {"empty", [](std::string) { return std::string(); }},
      {"not a mesh cache", [](std::string) { return std::string("{\"objects\": []}"); }},
      {"altered, with a checksum made to match",
       [&](std::string b) {
         const int32_t polys = 1 << 20;  // more polygons than the tile's data holds
         std::memcpy(b.data() + 64 + 24, &polys, 4);
         return with_checksum(b);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(file, c.plant(good));
    Yard yard(dir.path());
    ASSERT_TRUE(yard.nav().Build());
    EXPECT_EQ(yard.nav().MeshSource(), NavMeshSource::built);
    EXPECT_EQ(yard.Probe(), probe);
    EXPECT_EQ(ReadBytes(file), good);  // built again to the same bytes, and replaced
  }
  {
    SCOPED_TRACE("a folder in the file's place");
    fs::remove(file);
    fs::create_directory(file);
    Yard yard(dir.path());
    ASSERT_TRUE(yard.nav().Build());
    EXPECT_EQ(yard.nav().MeshSource(), NavMeshSource::built);
    EXPECT_EQ(yard.Probe(), probe);
  }
}

}  // namespace
}  // namespace kel
