/*
 * Records shapes and text for code-drawn interface as plain entries, in the order of the calls,
 * and answers whether a point lies in a hit area of any layer. Drawing a shape adds no hit area by
 * itself.
 */
#include "platform/ui/screen_overlay.h"

#include <cmath>

namespace kel {

void OverlayLayer::Rect(const kel::Rect& r, const Color& color, float radius, float ring) {
  OverlayShape s;
  s.kind = OverlayShape::Kind::quad;
  // The corners run around the rectangle from its smallest x and y; TurnedRect keeps the same
  // order.
  s.corners[0] = {r.x, r.y};
  s.corners[1] = {r.x + r.width, r.y};
  s.corners[2] = {r.x + r.width, r.y + r.height};
  s.corners[3] = {r.x, r.y + r.height};
  s.half_size = {r.width * 0.5f, r.height * 0.5f};
  s.radius = radius;
  s.ring = ring;
  s.color = color;
  _shapes.push_back(std::move(s));
}

void OverlayLayer::Disc(Vec2 centre, float radius, const Color& color) {
  // A square whose corner radius is half its side is a circle.
  Rect({centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f}, color, radius);
}

void OverlayLayer::TurnedRect(Vec2 centre, Vec2 size, float degrees, const Color& color, float radius) {
  const float a = degrees * kDegToRad;
  // Half-edges of the turned box: 90 degrees and a size of 40 x 20 give right = (0, 20) and up =
  // (-10, 0).
  const Vec2 right(std::cos(a) * size.x * 0.5f, std::sin(a) * size.x * 0.5f);
  const Vec2 up(-std::sin(a) * size.y * 0.5f, std::cos(a) * size.y * 0.5f);
  OverlayShape s;
  s.kind = OverlayShape::Kind::quad;
  s.corners[0] = centre - right - up;
  s.corners[1] = centre + right - up;
  s.corners[2] = centre + right + up;
  s.corners[3] = centre - right + up;
  s.half_size = size * 0.5f;
  s.radius = radius;
  s.color = color;
  _shapes.push_back(std::move(s));
}

void OverlayLayer::Text(const std::string& text, Vec2 at, float size, const Color& color, int align,
                        const Color& outline) {
  OverlayShape s;
  s.kind = OverlayShape::Kind::text;
  s.text = text;
  s.at = at;
  s.size = size;
  s.color = color;
  s.outline = outline;
  s.align = align;
  _shapes.push_back(std::move(s));
}

OverlayLayer& ScreenOverlay::AddLayer() {
  // Each layer has its own allocation, so references handed out earlier stay valid when the list
  // grows.
  _layers.push_back(std::make_unique<OverlayLayer>());
  return *_layers.back();
}

bool ScreenOverlay::Hit(Vec2 point) const {
  for (const auto& layer : _layers) {
    for (const kel::Rect& r : layer->HitAreas()) {
      if (r.Contains(point)) return true;
    }
  }
  return false;
}

}  // namespace kel
