#include "harness/pilot_route.h"

#include <algorithm>

#include "platform/navigation/navigation.h"
#include "platform/scene/scene.h"

namespace devtools {

namespace {

constexpr float kPassed = 1.2f;   // a corner this near counts as passed: the worker turns in circles of about 0.8
constexpr int kFreshFrames = 30;  // the walk is looked up again this often

float Flat(const kel::Vec3& a, const kel::Vec3& b) { return glm::length(kel::Vec2(a.x - b.x, a.z - b.z)); }

// How far `p` lies from the segment [a, b] on the ground.
float FromSegment(const kel::Vec3& p, const kel::Vec3& a, const kel::Vec3& b) {
  const kel::Vec2 ab(b.x - a.x, b.z - a.z), ap(p.x - a.x, p.z - a.z);
  const float length2 = glm::dot(ab, ab);
  const float t = length2 > 0.0f ? std::clamp(glm::dot(ap, ab) / length2, 0.0f, 1.0f) : 0.0f;
  return glm::length(ap - ab * t);
}

}  // namespace

kel::Vec3 PilotRoute::Next(kel::Scene& scene, const kel::Vec3& at, const kel::Vec3& goal) {
  if (_corners.empty() || Flat(goal, _goal) > 0.5f || ++_age > kFreshFrames) {
    _goal = goal;
    _age = 0;
    kel::Navigation& navigation = scene.System<kel::Navigation>();
    navigation.EnsureMesh();
    navigation.FindPath(at, goal, kReach, _corners);
    kel::Vec3 on;
    if (!_corners.empty() && FromSegment(at, _corners.back(), goal) < kPassed) {
      _corners.clear();  // on the way in from where the goal meets the mesh (into a depot): straight on
    } else if (!_corners.empty() && navigation.SamplePosition(at, kReach, on) && Flat(on, at) > kPassed) {
      _corners.insert(_corners.begin(), on);  // off the mesh (behind a wall): back onto it first
    }
  }
  while (!_corners.empty() && Flat(_corners.front(), at) < kPassed) _corners.erase(_corners.begin());
  // The last corner is where the goal meets the mesh; from there, straight on to the goal.
  return _corners.empty() ? goal : _corners.front();
}

float PilotRoute::Length(kel::Scene& scene, const kel::Vec3& at, const kel::Vec3& goal) {
  std::vector<kel::Vec3> corners;
  if (!scene.System<kel::Navigation>().FindPath(at, goal, kReach, corners)) return Flat(at, goal);
  float length = 0.0f;
  kel::Vec3 from = at;
  for (const kel::Vec3& c : corners) {
    length += Flat(from, c);
    from = c;
  }
  return length + Flat(from, goal);
}

}  // namespace devtools
