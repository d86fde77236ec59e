// The painting kit in real scenes: where stamps land, what they write, and counts that always
// agree with a full recount.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/content/scene_loader.h"
#include "platform/paint/change_counter.h"
#include "platform/paint/paint_sphere.h"
#include "platform/paint/paintable_surface.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "support/recorder.h"

namespace {

using kel::ChangeCounter;
using kel::PaintableSurface;
using kel::PaintBlend;
using kel::PaintSphere;
using kel::Vec3;

// A scene loaded from the given objects plus a "Brush" object holding a paint sphere.
std::unique_ptr<kel::Scene> Load(const std::string& objects) {
  // Builds one scene per call, so no texture, counter or brush setting carries over from one test
  // to another. The argument is a list of JSON objects joined by commas, without the surrounding
  // array.
  auto scene = std::make_unique<kel::Scene>();
  kel::LoadError error;
  // The literal leaves the objects array open after the brush; the comma is added only when
  // something follows, so an empty argument still gives valid JSON.
  const std::string text = R"({"objects": [{"name": "Brush", "components": [{"type": "PaintSphere"}]})" +
                           std::string(objects.empty() ? "" : ", ") + objects + "]}";
  // A function that returns a value cannot use ASSERT macros, so a failed load is recorded with
  // the loader's message and the scene is returned all the same.
  if (!kel::SceneLoader::LoadText(*scene, text, "paint.json", ".", error)) ADD_FAILURE() << error.ToString();
  return scene;
}

// A flat plane of size x size units in the x-z plane (facing +y) with a paint texture.
std::string Plane(const std::string& name, float size, int texels, const std::string& extra = "",
                  const std::string& counters = R"({"type": "ChangeCounter", "threshold": 0.1})") {
  // The text in extra is spliced in right behind the name's closing quote, so it must start with a
  // comma and hold whole JSON fields. The counters text is a list of components without a leading
  // comma; an empty string gives a plane that nothing counts.
  return R"({"name": ")" + name + "\"" + extra + R"(, "components": [
      {"type": "MeshHolder", "mesh": {"shape": "plane", "size": [)" +
         std::to_string(size) + ", " + std::to_string(size) + R"(], "segments": [3, 3]}},
      {"type": "PaintableSurface", "width": )" + std::to_string(texels) + R"(, "height": )" +
         std::to_string(texels) + "}" + (counters.empty() ? "" : ", " + counters) + "]}";
}

// Neither lookup is checked for null, so the scene must hold an object named Brush with a
// PaintSphere, as every scene from Load does. It returns a reference, so settings written through
// it apply to the next stamp.
PaintSphere& Brush(kel::Scene& scene) { return *scene.Find("Brush")->GetComponent<PaintSphere>(); }
PaintableSurface& Surface(kel::Scene& scene, const char* path) {
  return *scene.Find(path)->GetComponent<PaintableSurface>();
}

std::vector<ChangeCounter*> CountersOf(const kel::SceneObject& o) {
  std::vector<ChangeCounter*> out;
  // Walks all components because one object may carry several counters. Index order is kept, and
  // tests with two thresholds rely on that to tell the counters apart.
  for (size_t i = 0; i < o.ComponentCount(); ++i) {
    if (auto* c = dynamic_cast<ChangeCounter*>(o.ComponentAt(i))) out.push_back(c);
  }
  return out;
}

// Returns a copy, so a snapshot taken before a stamp stays as it was while the surface's own
// pixels change. The length is width times height times four bytes.
std::vector<uint8_t> Bytes(const PaintableSurface& s) {
  const uint8_t* p = s.Pixels();
  return std::vector<uint8_t>(p, p + static_cast<size_t>(s.Width()) * static_cast<size_t>(s.Height()) * 4);
}

int32_t ChangedTexels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int32_t n = 0;
  // Compares four bytes at a time, so a texel counts once however many of its channels differ.
  // Both snapshots must come from surfaces of the same size, since only the first one's length
  // bounds the loop.
  for (size_t i = 0; i < a.size(); i += 4) n += std::memcmp(&a[i], &b[i], 4) != 0 ? 1 : 0;
  return n;
}

// Stamps at full pressure without rotation and passes on the brush's own result: the number of
// texels changed over all surfaces, or with preview the number that would change.
int32_t Stamp(kel::Scene& scene, const Vec3& at, bool preview = false) {
  return Brush(scene).Stamp(at, kel::Identity(), 1.0f, 0, 0, preview);
}

// --- where texels lie --------------------------------------------------------------------------

TEST(PaintSurface, TexelCentresMapToTheMeshPointTheyCover) {
  // One triangle covering the lower-left half of texture space: (0,0), (1,0), (0,1) in uv.
  auto scene = Load(R"({"name": "Tri", "position": [10, 0, 0], "components": [
      {"type": "MeshHolder", "mesh": {"vertices": [[0, 0, 0], [4, 0, 0], [0, 0, 4]], "triangles": [0, 2, 1],
                                      "uvs": [[0, 0], [1, 0], [0, 1]]}},
      {"type": "PaintableSurface", "width": 4, "height": 4}]})");
  PaintableSurface& s = Surface(*scene, "Tri");
  struct Case {
    int x, y;
    bool covered;
    Vec3 point;
  };
  // Texel centres lie half a texel in, and the mesh is 4 units wide for 4 texels. Texel (1, 2) has
  // its centre at uv (0.375, 0.625), which is local (1.5, 0, 2.5) and world x 11.5 after the
  // object's offset of 10. Its uv sum is exactly 1, so it also pins that a centre on the diagonal
  // counts as covered; (2, 2) sums to 1.25 and does not.
  const Case cases[] = {
      {0, 0, true, {10.5f, 0, 0.5f}}, {3, 0, true, {13.5f, 0, 0.5f}}, {1, 2, true, {11.5f, 0, 2.5f}},
      {3, 3, false, {}},              {2, 2, false, {}},              {-1, 0, false, {}},
      {0, 4, false, {}},
  };
  for (const Case& c : cases) {
    Vec3 p, n;
    // The last two cases lie outside the texture and must give false like an uncovered texel. The
    // assertion ends the test on a mismatch, so the point is compared only when one was produced.
    ASSERT_EQ(s.TexelPoint(c.x, c.y, p, n), c.covered) << c.x << "," << c.y;
    if (!c.covered) continue;
    EXPECT_TRUE(kel::Approximately(p, c.point)) << c.x << "," << c.y;
    // The triangle lies flat in the x-z plane, so its normal must be vertical; fabs leaves open
    // which way it points.
    EXPECT_NEAR(std::fabs(n.y), 1.0f, 1e-5f);
  }
  // With x + y at most 3, the rows hold 4, 3, 2 and 1 covered texels.
  EXPECT_EQ(s.CoveredTexels(), 10);  // the texel centres on or below the diagonal
}

// Placements of a surface under which a hard stamp must paint exactly the texels whose surface
// point lies within its radius, checked texel by texel against the surface's own points.
struct Placement {
  const char* name;
  const char* parent;  // extra fields of a parent object, or null for none
  const char* self;    // extra fields of the surface object
  float size;
  // Measured in world units, whatever scale the surface or its parent has.
  float radius;
};

// GoogleTest finds this overload by argument lookup and prints the name in messages in place of
// the struct's raw bytes.
void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }

class PaintReach : public ::testing::TestWithParam<Placement> {};

TEST_P(PaintReach, AHardStampPaintsExactlyTheTexelsWithinItsRadius) {
  const Placement& c = GetParam();
  const std::string surface = Plane("Road", c.size, 32, c.self);
  // The surface's JSON is nested as a child when a parent is given, and its lookup path then needs
  // the parent's name in front.
  auto scene = Load(c.parent ? std::string(R"({"name": "Parent")") + c.parent + R"(, "children": [)" + surface + "]}"
                             : surface);
  PaintableSurface& s = Surface(*scene, c.parent ? "Parent/Road" : "Road");
  PaintSphere& brush = Brush(*scene);
  brush.radius = c.radius;
  brush.blending = PaintBlend::replace;
  Vec3 at, normal;
  // The target is taken from the surface itself, so it lies on the plane under each placement.
  // Texel (12, 17) is near the middle, which keeps the painted disc clear of the plane's edges.
  ASSERT_TRUE(s.TexelPoint(12, 17, at, normal));
  // Lifting the centre off the plane makes the height count towards the distance. At radius 0.4
  // the centre is 0.12 above, so the disc on the plane has a radius of about 0.38, not 0.4.
  at += normal * (0.3f * c.radius);

  const std::vector<uint8_t> before = Bytes(s);
  const int32_t changed = Stamp(*scene, at);
  const std::vector<uint8_t> after = Bytes(s);
  // The count the brush reports is held against a separate comparison of the bytes.
  EXPECT_EQ(changed, ChangedTexels(before, after));
  int32_t inside = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      Vec3 p;
      ASSERT_TRUE(s.TexelPoint(x, y, p));
      const float d = glm::length(p - at);
      // The tolerance grows with the radius: 0.00004 at radius 0.4, but 0.008 at radius 80, where
      // the coordinates themselves are coarser.
      if (std::fabs(d - c.radius) < 1e-4f * c.radius) continue;  // on the rim: either is right
      // A texel counts as painted when it no longer has the surface's starting colour, so brush
      // and surface colours must differ for this test to mean anything.
      const bool painted = s.TexelRGBA8(x, y) != s.ReferenceRGBA8();
      EXPECT_EQ(painted, d < c.radius) << x << "," << y << " at distance " << d;
      inside += d < c.radius ? 1 : 0;
    }
  }
  // Guards against a pass in which hardly any texel was in reach. The doubled parent scale gives
  // the tightest case: texels are 0.125 apart there, so the disc holds roughly 29 of them.
  EXPECT_GT(inside, 20);
}

// The stretched case has texels six times as far apart in x as in z, so a radius measured in the
// surface's own space would paint an ellipse and fail. The lambda turns each name into a test name
// suffix, which must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Paint, PaintReach,
    ::testing::Values(Placement{"at_the_origin", nullptr, "", 2.0f, 0.4f},
                      Placement{"moved", nullptr, R"(, "position": [7, -3, 2])", 2.0f, 0.4f},
                      Placement{"turned", nullptr, R"(, "rotation": [30, 60, 10])", 2.0f, 0.4f},
                      Placement{"stretched", nullptr, R"(, "scale": [3, 1, 0.5])", 2.0f, 0.4f},
                      Placement{"under_a_turned_scaled_parent",
                                R"(, "position": [-5, 1, 3], "rotation": [0, 45, 20], "scale": [2, 2, 2])",
                                R"(, "position": [0.5, 0, 0])", 2.0f, 0.4f},
                      Placement{"wider_than_the_scene_grid", nullptr, R"(, "position": [100, 0, 0])", 600.0f, 80.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// --- what stamps write ---------------------------------------------------------------------------

struct BlendCase {
  const char* name;
  kel::Color surface;
  kel::Color paint;
  float opacity;
  PaintBlend blending;
  // Red, green, blue, alpha, compared without tolerance, so a change in rounding shows up here.
  uint8_t expect[4];
};

void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.name; }

class PaintBlending : public ::testing::TestWithParam<BlendCase> {};

TEST_P(PaintBlending, GiveExactBytes) {
  const BlendCase& c = GetParam();
  auto scene = Load(Plane("Road", 2.0f, 8));
  PaintableSurface& s = Surface(*scene, "Road");
  // The texture is read once, at its first use, so the colour is set before it.
  s.color = c.surface;
  PaintSphere& brush = Brush(*scene);
  brush.color = c.paint;
  brush.opacity = c.opacity;
  brush.blending = c.blending;
  // The sphere reaches far past the 2 unit plane, and texel (3, 4) lies next to its centre, so the
  // result depends on the blending and not on the rim.
  brush.radius = 5.0f;
  Stamp(*scene, {0, 0, 0});
  const uint32_t got = s.TexelRGBA8(3, 4);
  // Red sits in the lowest byte of the packed value and alpha in the highest; the shifts undo that
  // independently of the machine's byte order.
  const uint8_t bytes[4] = {static_cast<uint8_t>(got), static_cast<uint8_t>(got >> 8), static_cast<uint8_t>(got >> 16),
                            static_cast<uint8_t>(got >> 24)};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(bytes[k], c.expect[k]) << "channel " << k;
}

// In add_saturates the channels give 128 + 64 = 192, 128 + 255 capped at 255, and 128 + 0. Half a
// replace moves alpha as well, from 255 towards 204 and ending at 229, while half a normal stamp
// on an opaque surface leaves alpha at 255. Over a transparent surface the normal blend still
// starts from the surface's stored white, hence 127 with alpha 128.
INSTANTIATE_TEST_SUITE_P(
    Paint, PaintBlending,
    ::testing::Values(
        BlendCase{"normal_full", {1, 1, 1, 1}, {0, 0, 0, 1}, 1.0f, PaintBlend::normal, {0, 0, 0, 255}},
        BlendCase{"normal_half_opacity", {1, 1, 1, 1}, {0, 0, 0, 1}, 0.5f, PaintBlend::normal, {127, 127, 127, 255}},
        BlendCase{"normal_half_colour_alpha", {1, 1, 1, 1}, {0, 0, 0, 0.5f}, 1.0f, PaintBlend::normal, {127, 127, 127, 255}},
        BlendCase{"normal_over_transparent", {1, 1, 1, 0}, {0, 0, 0, 1}, 0.5f, PaintBlend::normal, {127, 127, 127, 128}},
        BlendCase{"add_saturates", {0.5f, 0.5f, 0.5f, 1}, {0.25f, 1, 0, 1}, 1.0f, PaintBlend::add, {192, 255, 128, 255}},
        BlendCase{"replace_full", {1, 1, 1, 1}, {0.2f, 0.4f, 0.6f, 0.8f}, 1.0f, PaintBlend::replace, {51, 102, 153, 204}},
        BlendCase{"replace_half", {1, 1, 1, 1}, {0.2f, 0.4f, 0.6f, 0.8f}, 0.5f, PaintBlend::replace, {153, 178, 204, 229}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PaintStamp, SoftAndFaintStampsChangeLessThanHardFullOnes) {
  auto scene = Load(Plane("Road", 4.0f, 64, "",
                          R"({"type": "ChangeCounter", "threshold": 0.1}, {"type": "ChangeCounter", "threshold": 0.5})"));
  const auto counters = CountersOf(*scene->Find("Road"));
  ASSERT_EQ(counters.size(), 2u);
  PaintSphere& brush = Brush(*scene);
  // Each stamp below is centred in its own 2 x 2 quarter of the plane, and radius 1 just fits
  // there, so no stamp touches ground painted by another.
  brush.radius = 1.0f;

  // A faint stamp moves no channel by half: the high threshold sees nothing, the low one sees it.
  brush.opacity = 0.3f;
  Stamp(*scene, {-1, 0, -1});
  EXPECT_GT(counters[0]->Count(), 0);
  EXPECT_EQ(counters[1]->Count(), 0);

  // Soft against hard, on untouched ground, measured above the high threshold.
  brush.opacity = 1.0f;
  brush.hardness = 0.0f;
  const int32_t soft_before = counters[1]->Count();
  Stamp(*scene, {1, 0, -1});
  const int32_t soft = counters[1]->Count() - soft_before;
  brush.hardness = 1.0f;
  Stamp(*scene, {1, 0, 1});
  // Count covers the whole surface, so the hard stamp's share is what remains after taking off the
  // soft stamp and everything before it.
  const int32_t hard = counters[1]->Count() - soft - soft_before;
  EXPECT_GT(soft, 0);
  EXPECT_LT(soft, hard);

  // No strength at all changes nothing; pressure scales like opacity.
  brush.opacity = 0.0f;
  // This quarter is still unpainted, so a result of 0 comes from the missing strength and not from
  // paint of the same colour.
  EXPECT_EQ(Stamp(*scene, {-1, 0, 1}), 0);
  auto a = Load(Plane("Road", 4.0f, 64));
  auto b = Load(Plane("Road", 4.0f, 64));
  Brush(*a).opacity = 0.4f;
  // Calls the brush directly because the helper fixes the pressure at 1. One scene puts the 0.4
  // into the opacity and the other into the pressure, and the textures must match byte for byte.
  Brush(*a).Stamp({0, 0, 0}, kel::Identity(), 1.0f);
  Brush(*b).Stamp({0, 0, 0}, kel::Identity(), 0.4f);
  EXPECT_EQ(Bytes(Surface(*a, "Road")), Bytes(Surface(*b, "Road")));
}

TEST(PaintStamp, APreviewReportsWhatWouldChangeAndChangesNothing) {
  auto scene = Load(Plane("Road", 2.0f, 32));
  PaintableSurface& s = Surface(*scene, "Road");
  ChangeCounter& counter = *CountersOf(*scene->Find("Road"))[0];
  const std::vector<uint8_t> before = Bytes(s);
  const int32_t would = Stamp(*scene, {0.2f, 0, 0.1f}, true);
  EXPECT_GT(would, 0);
  EXPECT_EQ(Bytes(s), before);
  EXPECT_EQ(counter.Count(), 0);
  int32_t x0, y0, x1, y1;
  // A preview must not leave a dirty rectangle either, or unchanged pixels would be reported as
  // changed.
  EXPECT_FALSE(s.TakeDirtyRect(x0, y0, x1, y1));
  // The real stamp at the same place must return the previewed number, which also shows that the
  // preview left nothing behind that alters the outcome.
  EXPECT_EQ(Stamp(*scene, {0.2f, 0, 0.1f}), would);
}

TEST(PaintStamp, TheDirtyRectangleBoundsTheChangedTexelsUntilTaken) {
  auto scene = Load(Plane("Road", 2.0f, 32));
  PaintableSurface& s = Surface(*scene, "Road");
  // The two stamps are about 1.36 apart with a reach of 0.2 each, so they leave two separate
  // spots, and the rectangle has to grow to span both.
  Brush(*scene).radius = 0.2f;
  const std::vector<uint8_t> before = Bytes(s);
  Stamp(*scene, {-0.5f, 0, -0.5f});
  Stamp(*scene, {0.3f, 0, 0.6f});
  const std::vector<uint8_t> after = Bytes(s);
  // Starts inside out, with the minimum at the texture's size and the maximum at 0, so the first
  // changed texel sets all four edges.
  int32_t ex0 = 32, ey0 = 32, ex1 = 0, ey1 = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (std::memcmp(&before[(y * 32 + x) * 4], &after[(y * 32 + x) * 4], 4) == 0) continue;
      // The upper edges are exclusive: a single changed texel at (5, 7) would give 5, 7, 6, 8.
      ex0 = std::min(ex0, x), ey0 = std::min(ey0, y), ex1 = std::max(ex1, x + 1), ey1 = std::max(ey1, y + 1);
    }
  }
  int32_t x0, y0, x1, y1;
  ASSERT_TRUE(s.TakeDirtyRect(x0, y0, x1, y1));
  EXPECT_EQ((std::vector<int32_t>{x0, y0, x1, y1}), (std::vector<int32_t>{ex0, ey0, ex1, ey1}));
  // Taking the rectangle also clears it, so a second call without a stamp in between reports
  // nothing.
  EXPECT_FALSE(s.TakeDirtyRect(x0, y0, x1, y1));
  Stamp(*scene, {0.3f, 0, 0.6f});  // paints the same colour again: nothing changes
  EXPECT_FALSE(s.TakeDirtyRect(x0, y0, x1, y1));
}

// --- which surfaces a stamp reaches --------------------------------------------------------------

TEST(PaintStamp, AStampOutsideEverySurfaceChangesNothing) {
  auto scene = Load(Plane("A", 2.0f, 16) + ", " + Plane("B", 2.0f, 16, R"(, "position": [5, 0, 0])"));
  Brush(*scene).radius = 0.5f;
  // Plane A spans x from -1 to 1 and B from 4 to 6. The second and fourth points pass just above
  // and below a plane. The last is within 0.4 of A's corner along each axis but 0.57 away in a
  // straight line, so a test of bounding boxes alone would wrongly let it paint.
  const Vec3 misses[] = {{2.5f, 0, 0}, {0, 0.6f, 0}, {-30, 0, 0}, {5, -0.51f, 0}, {1.4f, 0, 1.4f}};
  for (const Vec3& at : misses) EXPECT_EQ(Stamp(*scene, at), 0) << at.x << "," << at.y << "," << at.z;
  for (const char* name : {"A", "B"}) {
    int32_t x0, y0, x1, y1;
    EXPECT_EQ(CountersOf(*scene->Find(name))[0]->Count(), 0);
    EXPECT_FALSE(Surface(*scene, name).TakeDirtyRect(x0, y0, x1, y1));
  }
}

struct HideCase {
  const char* name;
  // The same function hides with true and shows again with false. A plain function pointer is
  // enough because the lambdas capture nothing.
  void (*hide)(kel::SceneObject& surface, bool hidden);
};

void PrintTo(const HideCase& c, std::ostream* os) { *os << c.name; }

class HiddenSurfaces : public ::testing::TestWithParam<HideCase> {};

TEST_P(HiddenSurfaces, AreNeverPaintedAndArePaintedAgainOnceShown) {
  auto scene = Load(R"({"name": "Parent", "children": [)" + Plane("Road", 2.0f, 16) + "]}");
  kel::SceneObject& road = *scene->Find("Parent/Road");
  PaintableSurface& s = Surface(*scene, "Parent/Road");
  ChangeCounter& counter = *CountersOf(road)[0];
  Brush(*scene).radius = 0.3f;
  Brush(*scene).blending = PaintBlend::add;  // every stamp changes the texels it reaches
  Brush(*scene).color = {0.2f, 0.2f, 0.2f, 1};
  // Must be set before the first stamp to take effect. Black leaves room for adding: a 0.2 step is
  // 51 of 255, which also exceeds the counter's 0.1 threshold.
  s.color = {0, 0, 0, 1};

  EXPECT_GT(Stamp(*scene, {0, 0, 0}), 0);
  const std::vector<uint8_t> painted = Bytes(s);
  const int32_t count = counter.Count();
  GetParam().hide(road, true);
  // A frame runs between hiding and stamping, so the surface must stay unpainted after the scene
  // has been updated, not only right after the switch.
  scene->Frame(1.0f / 60);
  EXPECT_EQ(Stamp(*scene, {0, 0, 0}), 0);
  // The first stamp aims at painted ground and this one at untouched ground; neither may get
  // through.
  EXPECT_EQ(Stamp(*scene, {0.5f, 0, 0.5f}), 0);
  EXPECT_EQ(Bytes(s), painted);
  EXPECT_EQ(counter.Count(), count);
  GetParam().hide(road, false);
  // No frame runs after showing, so the surface must be reachable at once. The spot is 0.71 from
  // the first stamp, more than two radii, so it adds newly changed texels and the count has to
  // rise.
  EXPECT_GT(Stamp(*scene, {0.5f, 0, 0.5f}), 0);
  EXPECT_GT(counter.Count(), count);
  EXPECT_EQ(counter.Count(), counter.Recount());
}

// The parent case leaves the surface object's own active flag alone, so the state of its ancestors
// has to be honoured too.
INSTANTIATE_TEST_SUITE_P(
    Paint, HiddenSurfaces,
    ::testing::Values(HideCase{"object_hidden", [](kel::SceneObject& o, bool h) { o.SetActive(!h); }},
                      HideCase{"parent_hidden", [](kel::SceneObject& o, bool h) { o.Parent()->SetActive(!h); }},
                      HideCase{"surface_disabled",
                               [](kel::SceneObject& o, bool h) { o.GetComponent<PaintableSurface>()->SetEnabled(!h); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PaintStamp, ASurfaceHiddenFromTheStartIsPaintedOnceShown) {
  auto scene = Load(Plane("Road", 2.0f, 16, R"(, "active": false)"));
  EXPECT_EQ(Stamp(*scene, {0, 0, 0}), 0);
  scene->Find("Road")->SetActive(true);
  // Stamps with no frame in between, so a surface that was inactive when loaded must become
  // paintable as soon as it is active.
  EXPECT_GT(Stamp(*scene, {0, 0, 0}), 0);
}

TEST(PaintStamp, AMovedSurfaceIsPaintedWhereItNowIs) {
  struct Move {
    const char* name;
    void (*move)(kel::Scene&);
  };
  const Move moves[] = {
      {"itself", [](kel::Scene& s) { s.Find("Parent/Road")->transform().SetPosition({40, 0, 0}); }},
      {"its parent", [](kel::Scene& s) { s.Find("Parent")->transform().SetLocalPosition({40, 0, 0}); }},
      {"re-parented", [](kel::Scene& s) {
         // The surface has no local offset, so under the new parent it must end up at x = 40;
         // keeping its old world position would fail the stamps below.
         s.Find("Parent/Road")->transform().SetParent(&s.Find("Elsewhere")->transform(), false);
       }},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.name);
    auto scene = Load(R"({"name": "Parent", "children": [)" + Plane("Road", 2.0f, 16) +
                      R"(]}, {"name": "Elsewhere", "position": [40, 0, 0]})");
    PaintableSurface& s = Surface(*scene, "Parent/Road");
    Brush(*scene).radius = 0.3f;
    scene->Frame(1.0f / 60);
    EXPECT_GT(Stamp(*scene, {-0.5f, 0, 0}), 0);  // filed where it starts
    const std::vector<uint8_t> before = Bytes(s);
    m.move(*scene);
    // Aimed 1.0 away from the first stamp, beyond two radii of 0.3, so this ground is unpainted
    // and 0 can only mean that the surface has left. No frame runs after the move.
    EXPECT_EQ(Stamp(*scene, {0.5f, 0, 0}), 0);
    EXPECT_EQ(Bytes(s), before);
    // Hits the same part of the surface at its new place, 40 further along x.
    EXPECT_GT(Stamp(*scene, {40.5f, 0, 0}), 0);
  }
}

// --- counting ------------------------------------------------------------------------------------

// Three overlapping surfaces with four counters each, painted by a seeded sequence of stamps of
// every blending, strength and softness; returns every texture's bytes.
std::vector<std::vector<uint8_t>> PaintRandomly(uint32_t seed, int stamps, bool check_counts) {
  const std::string counters =
      R"({"type": "ChangeCounter", "threshold": 0}, {"type": "ChangeCounter", "threshold": 0.1},
         {"type": "ChangeCounter", "threshold": 0.5}, {"type": "ChangeCounter", "threshold": 0.6})";
  auto scene = Load(Plane("Flat", 4.0f, 48, "", counters) + ", " +
                    Plane("Tilted", 3.0f, 40, R"(, "position": [0.5, 0.2, 0.5], "rotation": [30, 45, 0])", counters) +
                    R"(, {"name": "Box", "position": [1, 0, 1], "rotation": [0, 20, 0], "components": [
                         {"type": "MeshHolder", "mesh": {"shape": "box", "size": [2, 1, 2]}},
                         {"type": "PaintableSurface", "width": 32, "height": 32}, )" +
                    counters + "]}");
  const char* names[] = {"Flat", "Tilted", "Box"};
  std::vector<ChangeCounter*> all;
  for (const char* n : names) {
    for (ChangeCounter* c : CountersOf(*scene->Find(n))) all.push_back(c);
  }
  std::mt19937 rng(seed);
  // Gives 0 to 1 with both ends included, in steps of 0.0001. The engine's raw output is fixed by
  // the C++ standard, unlike that of the standard distributions, which may differ between
  // libraries.
  const auto unit = [&rng] { return static_cast<float>(rng() % 10001u) / 10000.0f; };
  PaintSphere& brush = Brush(*scene);
  for (int i = 0; i < stamps; ++i) {
    brush.radius = 0.05f + 0.6f * unit();
    brush.color = {unit(), unit(), unit(), unit()};
    brush.opacity = unit();
    brush.hardness = unit();
    // The cast relies on the three blendings having the values 0 to 2.
    brush.blending = static_cast<PaintBlend>(rng() % 3u);
    // The range reaches past the edges of the 4 unit plane, so some stamps overlap several
    // surfaces and others only graze or miss.
    const Vec3 at(-2.5f + 5.0f * unit(), -0.8f + 2.0f * unit(), -2.5f + 5.0f * unit());
    const float pressure = 0.2f + 0.8f * unit();
    const bool preview = rng() % 10u == 0;
    // Copying three textures is costly, so one stamp in twenty is compared. The choice draws no
    // random number, so checking never alters the sequence of stamps.
    const bool compare = check_counts && i % 20 == 0;
    std::vector<std::vector<uint8_t>> before;
    if (compare) {
      for (const char* n : names) before.push_back(Bytes(Surface(*scene, n)));
    }
    const int32_t changed = brush.Stamp(at, kel::Identity(), pressure, 0, 0, preview);
    if (compare) {
      int32_t real = 0;
      // One sphere can reach several surfaces, so the brush's single count is compared with the
      // sum over all three.
      for (size_t k = 0; k < 3; ++k) real += ChangedTexels(before[k], Bytes(Surface(*scene, names[k])));
      EXPECT_EQ(real, preview ? 0 : changed) << "stamp " << i;
    }
    // A recount visits everything, so it runs after each thousand stamps and after the last: ten
    // times for 10000 stamps.
    if (check_counts && (i % 1000 == 999 || i == stamps - 1)) {
      for (ChangeCounter* c : all) EXPECT_EQ(c->Count(), c->Recount()) << "after stamp " << i << ", threshold " << c->threshold;
    }
  }
  if (check_counts) {
    // Equal counts prove little if they are all near 0, so each counter must have ended with real
    // work done.
    for (ChangeCounter* c : all) EXPECT_GT(c->Count(), 10) << c->threshold;
  }
  std::vector<std::vector<uint8_t>> out;
  for (const char* n : names) out.push_back(Bytes(Surface(*scene, n)));
  return out;
}

TEST(PaintCount, KeptCountsEqualAFullRecountAfterTenThousandStamps) { PaintRandomly(1234, 10000, true); }

TEST(PaintCount, TheSameStampsGiveByteIdenticalTextures) {
  const auto first = PaintRandomly(77, 1500, false);
  EXPECT_EQ(PaintRandomly(77, 1500, false), first);
  // A different seed must give different textures; otherwise the equality above could hold for
  // surfaces that were never painted.
  EXPECT_NE(PaintRandomly(78, 1500, false), first);
}

TEST(PaintCount, CountersFollowTheirSurfaceWhenEverTheyArrive) {
  auto scene = Load(Plane("Road", 2.0f, 32, "", ""));
  kel::SceneObject& road = *scene->Find("Road");
  Brush(*scene).radius = 0.5f;
  const int32_t painted = Stamp(*scene, {0, 0, 0});
  ASSERT_GT(painted, 0);

  // A counter added after painting counts what is already there, then keeps up.
  auto* late = road.AddComponent<ChangeCounter>();
  EXPECT_EQ(late->Count(), painted);
  Brush(*scene).color = {1, 1, 1, 1};  // back to the reference colour
  // The smaller sphere has the same centre, so only the middle of the old spot returns to the
  // reference colour and a ring stays counted.
  Brush(*scene).radius = 0.2f;
  Stamp(*scene, {0, 0, 0});
  EXPECT_LT(late->Count(), painted);
  EXPECT_EQ(late->Count(), late->Recount());

  // A threshold changed on the way is honoured by the next read.
  late->threshold = 1.0f;
  // At 1.0 no channel can differ by more than the threshold, so the count drops to 0 although the
  // painted ring is still there.
  EXPECT_EQ(late->Count(), 0);
  late->threshold = 0.0f;
  EXPECT_EQ(late->Count(), late->Recount());

  // Without a surface there is nothing to count.
  scene->DestroyImmediate(road.GetComponent<PaintableSurface>());
  EXPECT_EQ(late->Count(), 0);
  EXPECT_EQ(Stamp(*scene, {0, 0, 0}), 0);
  // Unlike the counter above, this one never had a surface, so both ways of counting must cope
  // without one from the start.
  auto* lonely = scene->CreateObject("Lonely")->AddComponent<ChangeCounter>();
  EXPECT_EQ(lonely->Count(), 0);
  EXPECT_EQ(lonely->Recount(), 0);
}

// --- scene files ---------------------------------------------------------------------------------

TEST(PaintSettings, SceneFilesRefuseUnpaintableSurfaces) {
  struct Case {
    const char* name;
    const char* components;
    const char* says;
  };
  // The sizes 0 and 4097 lie just outside either end of the allowed range. Their MeshHolder names
  // no mesh, yet the error must speak of the size.
  const Case cases[] = {
      {"no size", R"({"type": "MeshHolder"}, {"type": "PaintableSurface", "width": 0})", "1..4096"},
      {"too big", R"({"type": "MeshHolder"}, {"type": "PaintableSurface", "height": 4097})", "1..4096"},
      {"no mesh", R"({"type": "PaintableSurface"})", "no MeshHolder"},
      {"no texture coordinates",
       R"({"type": "MeshHolder", "mesh": {"vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 2, 1]}},
          {"type": "PaintableSurface"})",
       "no texture coordinates"},
  };
  for (const Case& c : cases) {
    // A fresh scene for each case keeps the remains of one refused load out of the next.
    kel::Scene scene;
    kel::LoadError error;
    const std::string text = std::string(R"({"objects": [{"name": "S", "components": [)") + c.components + "]}]}";
    EXPECT_FALSE(kel::SceneLoader::LoadText(scene, text, "bad.json", ".", error)) << c.name;
    // Looks for a key phrase only, so the rest of the message may be reworded freely.
    EXPECT_NE(error.message.find(c.says), std::string::npos) << c.name << ": " << error.ToString();
  }
  // The settings of all three components, as a level writes them.
  auto scene = Load(R"({"name": "Road", "components": [
      {"type": "MeshHolder", "mesh": {"shape": "plane", "size": [2, 2]}},
      {"type": "PaintableSurface", "width": 8, "height": 4, "color": {"r": 0.5, "g": 0.25, "b": 0, "a": 1}},
      {"type": "ChangeCounter", "threshold": 0.3}]},
      {"name": "Sphere", "components": [{"type": "PaintSphere", "radius": 2, "color": {"r": 0, "g": 0, "b": 1, "a": 1},
       "opacity": 0.5, "hardness": 0.25, "blending": "replace"}]})");
  PaintableSurface& s = Surface(*scene, "Road");
  EXPECT_EQ(s.Width(), 8);
  EXPECT_EQ(s.Height(), 4);
  // Red is the lowest byte: 0.5 becomes 0x80, 0.25 becomes 0x40, blue is 0 and full alpha is 0xFF
  // at the top.
  EXPECT_EQ(s.ReferenceRGBA8(), 0xFF004080u);
  EXPECT_FLOAT_EQ(scene->Find("Road")->GetComponent<ChangeCounter>()->threshold, 0.3f);
  // Reads the sphere from this level's own object; the Brush that Load adds is a separate one.
  const PaintSphere& sphere = *scene->Find("Sphere")->GetComponent<PaintSphere>();
  EXPECT_EQ(sphere.blending, PaintBlend::replace);
  EXPECT_FLOAT_EQ(sphere.radius, 2.0f);
  EXPECT_FLOAT_EQ(sphere.hardness, 0.25f);
  EXPECT_EQ(sphere.color, (kel::Color{0, 0, 1, 1}));
}

}  // namespace
