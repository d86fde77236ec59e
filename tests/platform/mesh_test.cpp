/*
 * Checks mesh data at three levels: the shapes that code builds, the test for closed surfaces, and
 * the mesh descriptions in scene files. The first two work on meshes in memory, with one box
 * serving as the source from which the closed, reversed and damaged variants are derived. The last
 * goes through the scene loader with a fresh scene for each description, and for a refused one
 * also looks at where the error points. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "platform/content/scene_loader.h"
#include "platform/draw/closed_surface.h"
#include "platform/mesh/mesh.h"

namespace {

TEST(Mesh, PlanesBoxesAndNormals) {
  // Two segments by one give 3 x 2 = 6 vertices, and 2 cells x 2 triangles x 3 corners = 12
  // indices.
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
  // The winding decides the sign: (0,0,1) x (1,0,0) = (0,1,0), while the order 0, 1, 2 would give
  // a normal pointing down.
  m.SetTriangles({0, 2, 1});
  m.RecalculateNormals();
  EXPECT_TRUE(kel::Approximately(m.Normals()[0], {0, 1, 0}));
}

// Which meshes may have their back faces skipped: closed, consistently wound outwards.
TEST(Mesh, ClosedSurfacesAreTold) {
  const auto box = kel::Mesh::Box({1, 2, 3});
  // The same box with every face's corners its own and flat normals, as the models are made.
  kel::Mesh flat;
  std::vector<kel::Vec3> corners;
  std::vector<int32_t> triangles;
  for (int32_t i : box->Triangles()) {
    // The new index is taken before the corner is added, so the indices simply run 0, 1, 2 and so
    // on. No two triangles share one, and the mesh counts as closed only if corners are matched by
    // position.
    triangles.push_back(static_cast<int32_t>(corners.size()));
    corners.push_back(box->Vertices()[static_cast<size_t>(i)]);
  }
  flat.SetVertices(corners);
  flat.SetTriangles(triangles);
  // Inside out: every triangle wound the other way.
  kel::Mesh inside_out;
  inside_out.SetVertices(box->Vertices());
  std::vector<int32_t> reversed = box->Triangles();
  // Swapping two corners of each triangle keeps all edges paired, so only the direction of the
  // faces tells this mesh from the sound box.
  for (size_t t = 0; t < reversed.size(); t += 3) std::swap(reversed[t + 1], reversed[t + 2]);
  inside_out.SetTriangles(reversed);
  // A lid missing, and one face turned the wrong way.
  kel::Mesh open_box, mixed;
  open_box.SetVertices(box->Vertices());
  // Six indices are two triangles, one whole side of the box.
  open_box.SetTriangles(std::vector<int32_t>(box->Triangles().begin() + 6, box->Triangles().end()));
  mixed.SetVertices(box->Vertices());
  std::vector<int32_t> one_turned = box->Triangles();
  // Both triangles of the first side are turned, so they still agree with each other but not with
  // the neighbouring sides.
  std::swap(one_turned[1], one_turned[2]);
  std::swap(one_turned[4], one_turned[5]);
  mixed.SetTriangles(one_turned);
  const auto plane = kel::Mesh::Plane(4, 4, 3, 3, false);
  struct Case {
    const char* name;
    const kel::Mesh& mesh;
    bool closed;
  };
  const Case cases[] = {{"box", *box, true},          {"flat-shaded box", flat, true},
                        {"inside out", inside_out, false}, {"open box", open_box, false},
                        {"one face turned", mixed, false}, {"plane", *plane, false}};
  for (const Case& c : cases) EXPECT_EQ(kel::IsClosedSurface(c.mesh), c.closed) << c.name;
}

TEST(Mesh, SceneFilesDescribeMeshesOrAreRefused) {
  struct Case {
    const char* mesh;
    bool ok;
  };
  // The refused rows give a plane three sizes, an unknown shape, triangle indices 1 and 2 with
  // only one vertex, and zero segments.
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
      // The pointer stops at the component; the setting at fault is named by the message instead.
      EXPECT_EQ(error.pointer, "/objects/0/components/0");
      EXPECT_NE(error.message.find("mesh: "), std::string::npos);
    }
  }
}

}  // namespace
