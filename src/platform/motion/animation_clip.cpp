/*
 * Checks keyframe channels as they enter a clip and samples them by time. The samplers rely on
 * those checks: they index keys without testing for an empty channel or for times and values of
 * different counts. Both samplers find the key pair first and then blend it, by a straight line
 * for vectors and by slerp for rotations.
 */
#include "platform/motion/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace kel {

namespace {

// The key pair around `time`: the index of the earlier key and how far towards the next one.
// Times outside the keys clamp to the first or last key.
void Locate(const std::vector<float>& times, float time, size_t& index, float& fraction) {
  fraction = 0.0f;
  // Written as a negation so that a NaN time also lands on the first key.
  if (times.size() < 2 || !(time > times.front())) {
    index = 0;
    return;
  }
  if (time >= times.back()) {
    index = times.size() - 1;
    return;
  }
  // First key after `time`: the pair is (k - 1, k).
  const auto after = std::upper_bound(times.begin(), times.end(), time);
  // Keys at 0, 1, 1, 2 sampled at 1 give k = 3, so the pair is (2, 3) with fraction 0: of two
  // equal times the later key wins, which makes the jump.
  const size_t k = static_cast<size_t>(after - times.begin());
  index = k - 1;
  const float span = times[k] - times[k - 1];
  fraction = span > 0.0f ? (time - times[k - 1]) / span : 1.0f;
}

// The quaternion constructor takes w first, while keys store it last.
Quat ToQuat(const glm::vec4& v) { return Quat(v.w, v.x, v.y, v.z); }

}  // namespace

bool AnimationClip::AddChannel(AnimationChannel channel, std::string& error) {
  if (channel.times.empty()) {
    error = "a channel of \"" + channel.target + "\" has no keys";
    return false;
  }
  if (channel.times.size() != channel.values.size()) {
    error = "a channel of \"" + channel.target + "\" has " + std::to_string(channel.times.size()) + " key times and " +
            std::to_string(channel.values.size()) + " values";
    return false;
  }
  for (size_t i = 0; i < channel.times.size(); ++i) {
    if (!std::isfinite(channel.times[i]) || (i > 0 && channel.times[i] < channel.times[i - 1])) {
      error = "the key times of a channel of \"" + channel.target + "\" are not ascending numbers";
      return false;
    }
  }
  for (glm::vec4& v : channel.values) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || !std::isfinite(v.w)) {
      error = "a channel of \"" + channel.target + "\" has a value that is not a number";
      return false;
    }
    if (channel.property == AnimationChannel::Property::Rotation) {
      const float len = glm::length(v);
      if (!(len > 1e-6f)) {
        error = "a rotation key of \"" + channel.target + "\" has zero length";
        return false;
      }
      // Scaled to unit length once here, so sampling can pass keys straight to Slerp.
      v /= len;
    }
  }
  // Reached only when every key has passed, so a rejected channel leaves the clip unchanged. The
  // length must be read before the move below empties the channel.
  _length = std::max(_length, channel.times.back());
  _channels.push_back(std::move(channel));
  return true;
}

Vec3 AnimationClip::SampleVector(const AnimationChannel& channel, float time) {
  size_t i = 0;
  float f = 0.0f;
  Locate(channel.times, time, i, f);
  const glm::vec4& a = channel.values[i];
  // The zero test also guards the read of i + 1: at or past the last key Locate gives the last
  // index with fraction 0.
  if (f <= 0.0f || channel.interpolation == AnimationChannel::Interpolation::Step) return Vec3(a);
  const glm::vec4& b = channel.values[i + 1];
  return Vec3(a) + (Vec3(b) - Vec3(a)) * f;
}

Quat AnimationClip::SampleRotation(const AnimationChannel& channel, float time) {
  size_t i = 0;
  float f = 0.0f;
  Locate(channel.times, time, i, f);
  const Quat a = ToQuat(channel.values[i]);
  if (f <= 0.0f || channel.interpolation == AnimationChannel::Interpolation::Step) return a;
  return Slerp(a, ToQuat(channel.values[i + 1]), f);
}

}  // namespace kel
