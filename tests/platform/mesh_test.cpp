#include <gtest/gtest.h>

#include "platform/content/scene_loader.h"
#include "platform/mesh/mesh.h"

namespace {

TEST(Mesh, PlanesBoxesAndNormals) {
  auto plane = kel::Mesh::Plane(4, 2, 2, 1, false);
  EXPECT_EQ(plane->Vertices().size(), 6u);
  EXPECT_EQ(plane->Triangles().size(), 12u);
  for (const kel::Vec3& n : plane->Normals()) EXPECT_TRUE(kel::Approximately(n, {0, 1, 0}));
  auto upright = kel::Mesh::Plane(4, 2, 2, 1, true);
  for (const kel::Vec3& n : upright->Normals()) EXPECT_TRUE(kel::Approximately(n, {0, 0, 1}));
  kel::Vec3 lo, hi;
  kel::Mesh::Box({1, 2, 3})->Bounds(lo, hi);
  EXPECT_EQ(hi - lo, kel::Vec3(1, 2, 3));
  // Recomputed normals of a bent quad follow the faces.
  kel::Mesh m;
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
  m.SetTriangles({0, 2, 1});
  m.RecalculateNormals();
  EXPECT_TRUE(kel::Approximately(m.Normals()[0], {0, 1, 0}));
}

TEST(Mesh, SceneFilesDescribeMeshesOrAreRefused) {
  struct Case {
    const char* mesh;
    bool ok;
  };
  const Case cases[] = {{R"({"shape": "plane", "size": [4, 4], "segments": [2, 2], "up": "z"})", true},
                        {R"({"shape": "box", "size": [1, 2, 3]})", true},
                        {R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 2, 1], "uvs": [[0,0],[1,0],[0,1]]})", true},
                        {R"({"shape": "plane", "size": [4, 4, 4]})", false},
                        {R"({"shape": "cone"})", false},
                        {R"({"vertices": [[0,0,0]], "triangles": [0, 1, 2]})", false},
                        {R"({"shape": "plane", "segments": [0, 2]})", false}};
  for (const Case& c : cases) {
    kel::Scene scene;
    kel::LoadError error;
    const std::string text =
        std::string(R"({"objects": [{"name": "M", "components": [{"type": "MeshHolder", "mesh": )") + c.mesh + "}]}]}";
    EXPECT_EQ(kel::SceneLoader::LoadText(scene, text, "mesh.json", ".", error), c.ok) << c.mesh << " " << error.ToString();
    if (!c.ok) {
      EXPECT_EQ(error.pointer, "/objects/0/components/0");
      EXPECT_NE(error.message.find("mesh: "), std::string::npos);
    }
  }
}

}  // namespace
