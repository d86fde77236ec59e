// The fast ways of painting against the plain texel-by-texel rule: the run painter against
// Blender::ApplyUniform, the rim's strengths against Blender::Apply's, and whole surfaces (flat,
// curved, boxed, moved and scaled) against a reference that tests every texel's own point with the
// kit's one distance expression.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/paint/change_counter.h"
#include "platform/paint/paint_blend.h"
#include "platform/paint/paint_rim.h"
#include "platform/paint/paint_span.h"
#include "platform/paint/paint_sphere.h"
#include "platform/paint/paintable_surface.h"
#include "platform/paint/texel_grid.h"
#include "platform/mesh/mesh.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace {

using kel::PaintBlend;
using kel::Vec3;
namespace paint = kel::paint;

int32_t Above(const uint8_t* px, const uint8_t* ref, int32_t level) { return paint::Difference(px, ref) > level ? 1 : 0; }

TEST(PaintRuns, MatchTexelByTexelBlendingForEveryModeLengthAndLevel) {
  std::mt19937 rng(99);
  const auto byte = [&rng] { return static_cast<uint8_t>(rng() % 256u); };
  const uint8_t ref[4] = {200, 30, 128, 255};
  const int32_t levels[8] = {0, 25, 26, 128, 255, 3, 200, 60};
  int solid = 0;
  for (int trial = 0; trial < 600; ++trial) {
    kel::PaintStamp stamp;
    stamp.blending = static_cast<PaintBlend>(trial % 3);
    stamp.strength = trial % 5 == 0 ? 1.0f : static_cast<float>(rng() % 1001u) / 1000.0f;
    for (uint8_t& c : stamp.rgba) c = byte();
    if (trial % 7 == 0) stamp.rgba[3] = 255;
    const paint::Blender blender(stamp);
    if (!blender.Paints()) continue;
    solid += blender.Core().Solid() ? 1 : 0;
    const int level_count = trial % 9;
    const paint::SpanPainter runs(blender.Core(), ref, levels, level_count);

    // Texels near the reference, at it, and anywhere, so counts move both ways.
    // Long runs too: their bulk takes eight texels a step where the machine has AVX2.
    const int32_t n = static_cast<int32_t>(rng() % (trial % 4 == 0 ? 140u : 40u));
    std::vector<uint8_t> texels(static_cast<size_t>(n) * 4 + 8);
    for (size_t i = 0; i < texels.size(); ++i) {
      const int kind = static_cast<int>(rng() % 3u);
      texels[i] = kind == 0 ? ref[i % 4] : kind == 1 ? static_cast<uint8_t>(ref[i % 4] + rng() % 5u - 2u) : byte();
    }
    const size_t offset = rng() % 2u == 0 ? 0 : 4;  // runs start anywhere, not only at 16 bytes
    std::vector<uint8_t> expect = texels;
    int32_t changed = 0, first = -1, last = -1, delta[8] = {};
    for (int32_t i = 0; i < n; ++i) {
      uint8_t* px = &expect[offset + static_cast<size_t>(i) * 4];
      uint8_t out[4];
      if (!blender.ApplyUniform(px, out)) continue;
      ++changed;
      first = first < 0 ? i : first;
      last = i;
      for (int l = 0; l < level_count; ++l) delta[l] += Above(out, ref, levels[l]) - Above(px, ref, levels[l]);
      std::copy(out, out + 4, px);
    }
    SCOPED_TRACE("trial " + std::to_string(trial) + ", " + std::to_string(n) + " texels");
    EXPECT_EQ(runs.Preview(&texels[offset], n), changed);
    paint::SpanTally tally;
    int32_t got_first = -1, got_last = -1;
    EXPECT_EQ(runs.Paint(&texels[offset], n, tally, got_first, got_last), changed > 0);
    EXPECT_EQ(texels, expect);  // also: nothing outside the run is touched
    EXPECT_EQ(tally.changed, changed);
    if (changed > 0) {
      EXPECT_EQ(got_first, first);
      EXPECT_EQ(got_last, last);
    }
    for (int l = 0; l < level_count; ++l) EXPECT_EQ(tally.delta[l], delta[l]) << "level " << levels[l];
  }
  EXPECT_GT(solid, 20);  // full-strength opaque stamps take the solid way
}

TEST(PaintRuns, IntegerMixMatchesItsDivisionEverywhere) {
  // The painters divide by 255 through Div255: every 16-bit x, eight lanes at a time.
  for (int32_t x = 0; x < 65536; x += 8) {
    paint::span::u16x8 v;
    for (int i = 0; i < 8; ++i) v[i] = static_cast<uint16_t>(x + i);
    const paint::span::u16x8 q = paint::span::Div255(v);
    for (int i = 0; i < 8; ++i) ASSERT_EQ(q[i], (x + i) / 255) << x + i;
  }
  // And Mix() is that division of v * keep + add for every texel value and weight.
  for (int32_t b = 0; b < 256; b += 3) {
    for (int32_t a = 0; a < 256; ++a) {
      for (int32_t k = 0; k < 256; k += 8) {
        paint::span::u16x8 x;
        for (int i = 0; i < 8; ++i) x[i] = static_cast<uint16_t>(a * (255 - (k + i)) + b * (k + i) + 127);
        const paint::span::u16x8 q = paint::span::Div255(x);
        for (int i = 0; i < 8; ++i) ASSERT_EQ(q[i], paint::Mix(a, b, k + i)) << a << " " << b << " " << k + i;
      }
    }
  }
}

TEST(PaintRims, EveryWayOfFindingStrengthsGivesApplysByte) {
  // A fine strip whose width is not a whole number of bands (the last band's padding is read too);
  // soft stamps across whole rows, so millions of texels each take their own strength and a
  // way that rounds once differently somewhere shows.
  const auto mesh = kel::Mesh::Plane(4.0f, 0.25f, 4, 1, false);
  const int32_t w = 1003, h = 16;
  kel::TexelGrid grid;
  grid.Build(*mesh, w, h);
  std::mt19937 rng(17);
  const auto unit = [&rng] { return static_cast<float>(rng() % 100001u) / 100000.0f; };
  int ways_run = 0;
  int64_t strengths = 0;
  for (int trial = 0; trial < 2500; ++trial) {
    const bool identity = trial % 2 == 0;
    glm::mat3 linear(1.0f);
    if (!identity) {
      const glm::mat4 m = glm::rotate(glm::mat4(1.0f), 6.0f * unit(), glm::normalize(Vec3(unit(), 1.0f, unit())));
      linear = glm::mat3(m) * glm::mat3(glm::scale(glm::mat4(1.0f), Vec3(0.5f + unit(), 0.5f + unit(), 1.0f)));
    }
    kel::PaintStamp stamp;
    stamp.radius = trial % 7 == 0 ? 0.01f + 0.05f * unit() : 0.2f + 2.0f * unit();
    stamp.strength = trial % 5 == 0 ? 1.0f : unit();
    stamp.hardness = trial % 9 == 0 ? 0.0f : trial % 3 == 0 ? 0.999f * unit() : 0.2f * unit();
    const paint::Blender blender(stamp);
    const int32_t y = static_cast<int32_t>(rng() % static_cast<uint32_t>(h));
    Vec3 center;
    grid.Point(y * w + static_cast<int32_t>(rng() % static_cast<uint32_t>(w)), center, nullptr);
    if (trial % 4 != 0) center += Vec3(unit() - 0.5f, unit() - 0.5f, unit() - 0.5f) * stamp.radius;
    const paint::RimPainter::Terms terms =
        paint::RimPainter::TermsOf(blender, stamp.radius * stamp.radius, linear, center);
    // [xa, xb) starts and ends anywhere.
    const int32_t xa = static_cast<int32_t>(rng() % 9u), xb = w - static_cast<int32_t>(rng() % 9u);
    std::vector<int32_t> expect(static_cast<size_t>(w) + 64, 0);
    for (int32_t x = xa; x < xb; ++x) {
      const float d2 = paint::Distance2(linear, grid.Points()[grid.PointIndex(x, y)], center);
      if (!(d2 <= terms.r2)) continue;
      const float t = std::sqrt(d2) * blender.InvRadius();
      expect[static_cast<size_t>(x)] = std::max(0, blender.Strength(paint::Falloff(t, blender.Hardness())));
      strengths += expect[static_cast<size_t>(x)] > 0 ? 1 : 0;
    }
    // The identity's own way only where the linear part is the identity; the general way always.
    for (bool own : {false, true}) {
      if (own && !identity) continue;
      for (bool wide : {false, true}) {
        const paint::RimPainter::StrengthsFn way = paint::RimPainter::Strengths(own, wide);
        if (!way) continue;
        ++ways_run;
        SCOPED_TRACE("trial " + std::to_string(trial) + (own ? ", identity's way" : "") +
                     (wide ? ", eight" : ", four"));
        // The row's texels in batches of any length up to 200 (their points side by side, as a
        // painter gathers them), so every lane of an eight meets every kind of texel.
        for (int32_t first = xa; first < xb;) {
          const int32_t count = std::min(xb - first, 1 + static_cast<int32_t>(rng() % 200u));
          std::vector<float> xyz(3 * (static_cast<size_t>(count) + 8), 0.0f);
          for (int32_t i = 0; i < count; ++i) {
            const Vec3& p = grid.Points()[grid.PointIndex(first + i, y)];
            for (int c = 0; c < 3; ++c) xyz[3 * static_cast<size_t>(i) + static_cast<size_t>(c)] = p[c];
          }
          std::vector<int32_t> got(static_cast<size_t>(count) + 8, -1);
          way(terms, xyz.data(), count, got.data());
          for (int32_t i = 0; i < count; ++i) {
            ASSERT_EQ(got[static_cast<size_t>(i)], expect[static_cast<size_t>(first + i)]) << "texel " << first + i;
          }
          first += count;
        }
      }
    }
  }
  EXPECT_GT(strengths, 500000);
  EXPECT_GE(ways_run, 3750);
}

TEST(PaintRims, GuessesFromTheMapGiveTheRulesByteOrStayOpen) {
  // Grids of texels around soft stamps, their points off their map by up to a residual (none, a
  // float's rounding, a hundredth of a texel), through the identity or a turned and stretched
  // linear part: wherever a guess from the map distance settles a texel's byte, it is the byte
  // the rule gives the texel's own point. A margin too thin for the error it is given shows here.
  std::mt19937 rng(23);
  const auto unit = [&rng] { return static_cast<double>(rng() % 1000001u) / 1000000.0; };
  const auto ball = [&](double radius) {
    glm::dvec3 v;
    do {
      v = glm::dvec3(unit(), unit(), unit()) * 2.0 - 1.0;
    } while (glm::dot(v, v) > 1.0);
    return v * radius;
  };
  int64_t settled = 0, open = 0;
  int guesses_made = 0;
  for (int trial = 0; trial < 240; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const bool identity = trial % 2 == 0;
    glm::mat3 linear(1.0f);
    if (!identity) {
      const auto f = [&](double v) { return static_cast<float>(v); };
      const Vec3 axis = glm::normalize(Vec3(f(unit()), 1.0f, f(unit())));
      const glm::mat4 m = glm::rotate(glm::mat4(1.0f), f(6.0 * unit()), axis);
      linear = glm::mat3(m) * glm::mat3(glm::scale(glm::mat4(1.0f), Vec3(f(0.5 + unit()), f(0.5 + unit()), 1.0f)));
    }
    kel::PaintStamp stamp;
    stamp.radius = static_cast<float>(0.05 + 3.0 * unit());
    stamp.strength = trial % 5 == 0 ? 1.0f : static_cast<float>(0.05 + 0.95 * unit());
    stamp.hardness = trial % 7 == 0 ? 0.0f : static_cast<float>(0.95 * unit());
    const paint::Blender blender(stamp);
    const Vec3 center = Vec3(ball(5.0));
    const paint::RimPainter::Terms terms =
        paint::RimPainter::TermsOf(blender, stamp.radius * stamp.radius, linear, center);
    // A flat grid of texels a spacing of 1/12 to 1/40 of the stamp's world radius apart, whose
    // texel (0, 0) lies near the stamp.
    const glm::mat3 inverse = glm::inverse(linear);
    const double spacing = stamp.radius / (12.0 + 28.0 * unit());
    const glm::dvec3 du = glm::dvec3(inverse * Vec3(1, 0, 0)) * spacing;
    const Vec3 across = glm::normalize(Vec3(static_cast<float>(unit() - 0.5), 0.1f, 1.0f));
    const glm::dvec3 dv = glm::dvec3(inverse * across) * spacing;
    const glm::dvec3 origin = glm::dvec3(center) + ball(2.0 * spacing) +
                              glm::dvec3(inverse * Vec3(0, 1, 0)) * (0.5 * stamp.radius * (unit() - 0.5));
    const double noise = trial % 4 == 0 ? 0.0 : trial % 4 == 1 ? 1e-7 : trial % 4 == 2 ? 1e-4 : 1e-2;
    const int32_t reach = static_cast<int32_t>(std::ceil(stamp.radius / spacing * 2.0)) + 2;
    struct Texel {
      Vec3 point;
      int32_t x, y;
    };
    std::vector<Texel> texels;
    double residual = 0.0;
    for (int32_t y = -reach; y <= reach; ++y) {
      for (int32_t x = -reach; x <= reach; ++x) {
        const glm::dvec3 on_map = origin + du * static_cast<double>(x) + dv * static_cast<double>(y);
        const Vec3 point(on_map + ball(noise * spacing));
        residual = std::max(residual, glm::length(glm::dvec3(point) - on_map));
        texels.push_back(Texel{point, x, y});
      }
    }
    // The map distance's terms as a row's, and its error (with room for the doubles' rounding).
    const glm::dmat3 l(linear);
    const glm::dvec3 a = l * du, b = l * dv, e0 = l * (origin - glm::dvec3(center));
    const double map_error = kel::FlatRegions::NormBound(linear) * residual * (1.0 + 1e-9) + 1e-12 * stamp.radius;
    const double rounding = kel::FlatRegions::Rounding(linear, kel::FlatRegions::Condition(linear, inverse));
    paint::RimPainter::Guess guess;
    if (!paint::RimPainter::MakeGuess(terms, map_error, rounding, guess)) {
      EXPECT_GE(noise, 1e-2);  // only a rough map leaves a guess of no use
      continue;
    }
    ++guesses_made;
    for (bool wide : {false, true}) {
      const paint::RimPainter::GuessFn way = paint::RimPainter::Guesses(wide);
      if (!way) continue;
      SCOPED_TRACE(wide ? "eight" : "four");
      for (int32_t y = -reach; y <= reach; ++y) {
        const double fy = static_cast<double>(y);
        paint::RimPainter::Piece piece{};
        piece.aa = glm::dot(a, a);
        piece.two_half_b = 2.0 * (glm::dot(a, b) * fy + glm::dot(a, e0));
        piece.c = (glm::dot(b, b) * fy + 2.0 * glm::dot(b, e0)) * fy + glm::dot(e0, e0);
        // The row in pieces of up to 64, from anywhere.
        for (int32_t x = -reach; x <= reach; x += piece.n) {
          piece.n = std::min(reach + 1 - x, 1 + static_cast<int32_t>(rng() % 64u));
          piece.dx = static_cast<double>(x);
          std::vector<int32_t> got(static_cast<size_t>(piece.n) + 16, -2);
          uint64_t left = 0;
          way(guess, &piece, 1, got.data(), &left);
          for (int32_t i = 0; i < piece.n; ++i) {
            if ((left >> i & 1u) != 0) {
              ASSERT_EQ(got[static_cast<size_t>(i)], -1);
              ++open;
              continue;
            }
            ++settled;
            const Texel& t = texels[static_cast<size_t>((y + reach) * (2 * reach + 1) + x + i + reach)];
            const float d2 = paint::Distance2(linear, t.point, center);
            int32_t expect = 0;
            if (d2 <= terms.r2) {
              const float falloff = paint::Falloff(std::sqrt(d2) * blender.InvRadius(), blender.Hardness());
              expect = std::max(0, blender.Strength(falloff));
            }
            ASSERT_EQ(got[static_cast<size_t>(i)], expect) << "texel " << t.x << ", " << t.y;
          }
        }
      }
    }
  }
  EXPECT_GT(guesses_made, 150);
  EXPECT_GT(settled, 1000000);
  EXPECT_LT(open, settled / 20);  // the margin leaves few open
}

// The rule itself: a texel is painted when Distance2 of its own object-space point, measured
// from the stamp carried into object space, is within the radius squared.
struct Reference {
  kel::TexelGrid grid;
  std::vector<uint8_t> pixels;
  uint8_t ref[4];

  Reference(const kel::Mesh& mesh, int32_t w, int32_t h, uint32_t reference) {
    grid.Build(mesh, w, h);
    for (int k = 0; k < 4; ++k) ref[k] = static_cast<uint8_t>(reference >> (8 * k));
    pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = ref[i % 4];
  }

  int32_t Stamp(const kel::PaintStamp& stamp, const glm::mat4& m) {
    const glm::mat3 linear(m);
    const glm::mat3 inverse = glm::inverse(linear);
    const Vec3 center = inverse * (stamp.center - Vec3(m[3]));
    const float r2 = stamp.radius * stamp.radius;
    const paint::Blender blender(stamp);
    int32_t changed = 0;
    for (int32_t i = 0; i < grid.Width() * grid.Height(); ++i) {
      Vec3 p;
      if (!grid.Point(i, p, nullptr)) continue;
      const float d2 = paint::Distance2(linear, p, center);
      uint8_t* px = &pixels[static_cast<size_t>(i) * 4];
      uint8_t out[4];
      if (!(d2 <= r2) || !blender.Apply(px, d2, out)) continue;
      ++changed;
      if (!stamp.preview) std::copy(out, out + 4, px);
    }
    return changed;
  }

  int32_t Count(int32_t level) const {
    int32_t n = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) n += Above(&pixels[i], ref, level);
    return n;
  }
};

std::shared_ptr<kel::Mesh> Literal(std::vector<Vec3> v, std::vector<kel::Vec2> uv, std::vector<int32_t> t) {
  auto m = std::make_shared<kel::Mesh>();
  m->SetVertices(std::move(v));
  m->SetUVs(std::move(uv));
  m->SetTriangles(std::move(t));
  return m;
}

struct SurfaceCase {
  const char* name;
  std::shared_ptr<kel::Mesh> (*mesh)();
  int32_t width, height;
  Vec3 position, euler, scale;
  bool all_flat;  // every texel should be painted through the flat stretches
  int counters;   // how many of the thresholds 0, 0.1 and 0.5 are counted (painters differ by level count)
  bool turned_parent = true;  // false: no parent turn either, so an unturned surface is measured as it stands
};

void PrintTo(const SurfaceCase& c, std::ostream* os) { *os << c.name; }

class PaintWays : public ::testing::TestWithParam<SurfaceCase> {};

// Paints 300 stamps of every kind on the case's surface, checking each against the reference.
void PaintAndCompare(const SurfaceCase& c) {
  kel::Scene scene;
  kel::SceneObject* parent = scene.CreateObject("Parent");
  parent->transform().SetLocalPosition({0.5f, -0.25f, 0.0f});
  if (c.turned_parent) parent->transform().SetLocalEuler({0.0f, 15.0f, 0.0f});
  kel::SceneObject* road = scene.CreateObject("Road", parent);
  road->transform().SetLocalPosition(c.position);
  road->transform().SetLocalEuler(c.euler);
  road->transform().SetLocalScale(c.scale);
  const std::shared_ptr<kel::Mesh> mesh = c.mesh();
  road->AddComponent<kel::MeshHolder>()->SetSharedMesh(mesh);
  auto* surface = road->AddComponent<kel::PaintableSurface>();
  surface->width = c.width;
  surface->height = c.height;
  surface->color = {0.4f, 0.5f, 0.6f, 1.0f};
  ASSERT_TRUE(surface->Build());
  std::vector<kel::ChangeCounter*> counters;
  for (float threshold : {0.0f, 0.1f, 0.5f}) {
    if (static_cast<int>(counters.size()) == c.counters) break;
    counters.push_back(road->AddComponent<kel::ChangeCounter>());
    counters.back()->threshold = threshold;
  }
  auto* brush = scene.CreateObject("Brush")->AddComponent<kel::PaintSphere>();

  Reference reference(*mesh, c.width, c.height, surface->ReferenceRGBA8());
  if (c.all_flat) {
    EXPECT_EQ(reference.grid.Flat().FlatTexels(), c.width * c.height);
  }
  Vec3 lo, hi;
  ASSERT_TRUE(surface->WorldBounds(lo, hi));
  const float extent = glm::length(hi - lo);
  std::mt19937 rng(5);
  const auto unit = [&rng] { return static_cast<float>(rng() % 10001u) / 10000.0f; };
  for (int i = 0; i < 300; ++i) {
    // Near surface points, so stamps land on texels and their rims cross many of them.
    Vec3 at, normal;
    if (!surface->TexelPoint(static_cast<int32_t>(rng() % static_cast<uint32_t>(c.width)),
                             static_cast<int32_t>(rng() % static_cast<uint32_t>(c.height)), at, normal)) {
      at = lo + (hi - lo) * Vec3(unit(), unit(), unit());
    }
    brush->radius = extent * (0.01f + 0.3f * unit() * unit());
    at += normal * (brush->radius * (unit() - 0.5f));
    brush->color = {unit(), unit(), unit(), i % 4 == 0 ? 1.0f : unit()};
    brush->opacity = i % 3 == 0 ? 1.0f : unit();
    brush->hardness = i % 2 == 0 ? 1.0f : unit();
    brush->blending = static_cast<PaintBlend>(rng() % 3u);
    const bool preview = i % 11 == 0;
    const kel::PaintStamp stamp = brush->MakeStamp(at, 1.0f, preview);
    const std::vector<uint8_t> before = reference.pixels;
    const int32_t expect = reference.Stamp(stamp, road->transform().LocalToWorld());
    ASSERT_EQ(brush->Stamp(at, kel::Identity(), 1.0f, 0, 0, preview), expect) << "stamp " << i;
    const uint8_t* got = surface->Pixels();
    ASSERT_TRUE(std::equal(reference.pixels.begin(), reference.pixels.end(), got)) << "stamp " << i;
    // The changed rectangle is exactly the bounds of the texels this stamp changed.
    int32_t ex0 = c.width, ey0 = c.height, ex1 = 0, ey1 = 0;
    for (int32_t y = 0; y < c.height; ++y) {
      for (int32_t x = 0; x < c.width; ++x) {
        const size_t at_texel = (static_cast<size_t>(y) * static_cast<size_t>(c.width) + static_cast<size_t>(x)) * 4;
        if (std::equal(&before[at_texel], &before[at_texel] + 4, &reference.pixels[at_texel])) continue;
        ex0 = std::min(ex0, x), ey0 = std::min(ey0, y), ex1 = std::max(ex1, x + 1), ey1 = std::max(ey1, y + 1);
      }
    }
    int32_t x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    if (ex1 > 0) {
      ASSERT_TRUE(surface->TakeDirtyRect(x0, y0, x1, y1)) << "stamp " << i;
      ASSERT_EQ((std::vector<int32_t>{x0, y0, x1, y1}), (std::vector<int32_t>{ex0, ey0, ex1, ey1})) << "stamp " << i;
    } else {
      ASSERT_FALSE(surface->TakeDirtyRect(x0, y0, x1, y1)) << "stamp " << i;
    }
    for (kel::ChangeCounter* counter : counters) {
      ASSERT_EQ(counter->Count(), reference.Count(counter->ThresholdLevel())) << "stamp " << i;
    }
  }
  if (!counters.empty()) {
    EXPECT_GT(counters[0]->Count(), 0);
  }
}

// Where the machine has AVX2, once with it and once the way a machine without it (a phone) paints.
TEST_P(PaintWays, GiveTheBytesAndCountsOfTheTexelRule) {
  struct Restore {
    ~Restore() { paint::span::AllowAvx2(true); }
  } restore;
  for (bool avx2 : {true, false}) {
    SCOPED_TRACE(avx2 ? "AVX2 where the machine has it" : "without AVX2");
    paint::span::AllowAvx2(avx2);
    PaintAndCompare(GetParam());
    if (HasFatalFailure()) return;
  }
}

std::shared_ptr<kel::Mesh> Plane() { return kel::Mesh::Plane(4.0f, 3.0f, 4, 3, false); }
std::shared_ptr<kel::Mesh> Box() { return kel::Mesh::Box({2.0f, 1.0f, 1.5f}); }
// Two quads folded along x = 0, one texture across both.
std::shared_ptr<kel::Mesh> Folded() {
  return Literal({{-2, 1, 0}, {0, 0, 0}, {2, 1, 0}, {-2, 1, 2}, {0, 0, 2}, {2, 1, 2}},
                 {{0, 0}, {0.5f, 0}, {1, 0}, {0, 1}, {0.5f, 1}, {1, 1}}, {0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5});
}
// A quad whose texture is not one affine map: the two triangles map differently.
std::shared_ptr<kel::Mesh> Uneven() {
  return Literal({{0, 0, 0}, {3, 0, 0}, {2, 0, 2}, {0, 0, 2}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 3, 1, 1, 3, 2});
}

INSTANTIATE_TEST_SUITE_P(
    Paint, PaintWays,
    ::testing::Values(SurfaceCase{"plane", Plane, 64, 48, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, true, 3},
                      SurfaceCase{"plane_odd_size_turned", Plane, 37, 23, {3, 1, -2}, {30, 60, 10}, {1, 1, 1}, true, 1},
                      SurfaceCase{"plane_stretched", Plane, 80, 40, {0, 0, 0}, {10, 0, 5}, {3, 1, 0.5f}, true, 2},
                      SurfaceCase{"plane_fine", Plane, 200, 150, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, true, 1},
                      SurfaceCase{"plane_moved_only", Plane, 90, 70, {2, 1, -3}, {0, 0, 0}, {1, 1, 1}, true, 2, false},
                      SurfaceCase{"box_moved_only", Box, 40, 40, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, false, 1, false},
                      SurfaceCase{"plane_far_from_the_origin", Plane, 50, 50, {900, 40, -700}, {0, 0, 0}, {1, 1, 1}, true, 0},
                      SurfaceCase{"box", Box, 40, 40, {0, 0, 0}, {0, 20, 0}, {1, 1, 1}, false, 3},
                      SurfaceCase{"folded", Folded, 64, 32, {0, 0, 0}, {0, 0, 0}, {1, 2, 1}, false, 2},
                      SurfaceCase{"uneven", Uneven, 48, 48, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
