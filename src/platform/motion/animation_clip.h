#pragma once
// An animation clip: keyframed local position, rotation and scale of named objects below the
// object that plays it. Clips are read from model files and shared by every player that has them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

namespace kel {

/// Keyframes of one property of one object, sampled by time.
struct AnimationChannel {
  enum class Property : uint8_t { Position, Rotation, Scale };
  enum class Interpolation : uint8_t { Linear, Step };

  /// Path of child names from the playing object ("Body/ArmL"); empty for that object itself.
  std::string target;
  Property property = Property::Position;
  Interpolation interpolation = Interpolation::Linear;
  /// Key times in seconds, ascending (equal neighbours make a jump).
  std::vector<float> times;
  /// One value per key: x, y, z for positions and scales; x, y, z, w for rotations.
  std::vector<glm::vec4> values;
};

/// A named set of channels, looping or played once. Immutable once built.
class AnimationClip {
 public:
  /// An empty clip; channels are added with AddChannel.
  AnimationClip(std::string name, bool loop) : _name(std::move(name)), _loop(loop) {}

  /// The clip's name as players know it ("worker.gltf#run").
  const std::string& Name() const { return _name; }
  /// A looping clip starts again at its end; another holds its last keys and ends.
  bool Loop() const { return _loop; }
  /// Time of the last key of any channel (0 for a clip of single keys).
  float Length() const { return _length; }
  /// The channels in the order they were added.
  const std::vector<AnimationChannel>& Channels() const { return _channels; }

  /// Adds a channel; false with `error` set when its keys are unusable (no keys, counts that
  /// differ, times that fall or are not finite, a rotation of zero length).
  bool AddChannel(AnimationChannel channel, std::string& error);

  /// A position or scale channel at `time` (clamped to its keys): linear between keys, or the
  /// earlier key for step channels.
  static Vec3 SampleVector(const AnimationChannel& channel, float time);
  /// A rotation channel at `time`: slerp between keys the short way round, or the earlier key.
  static Quat SampleRotation(const AnimationChannel& channel, float time);

 private:
  std::string _name;
  bool _loop;
  float _length = 0.0f;
  std::vector<AnimationChannel> _channels;
};

}  // namespace kel
