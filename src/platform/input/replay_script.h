#pragma once
// A replay file, parsed: input for a run, segment by segment. See docs/replay-format.md.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/input_state.h"
#include "platform/scene/load_error.h"

namespace kel {

/// One frame's input exactly as the scene saw it (what a recording holds).
struct ReplayExactFrame {
  std::vector<Touch> touches;
  std::optional<Vec2> mouse;  // empty: where it was
  std::array<bool, InputState::kMouseButtons> button_held{}, button_down{}, button_up{};
  std::array<bool, static_cast<size_t>(Key::count)> key_held{}, key_down{};
  bool operator==(const ReplayExactFrame&) const = default;
};

/// A run of frames in which the input does one thing.
struct ReplaySegment {
  /// Where a finger goes: empty optional keeps the finger as it is; an empty target lifts it.
  using FingerTarget = std::optional<std::optional<Vec2>>;

  int frames = 1;
  std::string pointer;  // JSON pointer of the segment in its file, for messages
  std::optional<float> dt;
  std::optional<Vec2> screen;
  std::vector<FingerTarget> fingers;  // by finger id
  std::optional<Vec2> mouse;
  std::optional<std::array<bool, InputState::kMouseButtons>> buttons;
  std::optional<std::array<bool, static_cast<size_t>(Key::count)>> keys;
  std::string press;  // object path of an element to tap; empty: none
  std::optional<ReplayExactFrame> exact;
};

/// A whole replay file.
class ReplayScript {
 public:
  std::string file;  // named in messages
  std::optional<Vec2> screen;
  std::optional<float> dt;
  std::vector<ReplaySegment> segments;

  /// Reads and checks a replay file (a regular file of at most 64 MiB); false with `error` naming
  /// the file, the JSON pointer of the first fault and what is wrong ("frame N: " before what a
  /// device could not have sent). Never throws.
  static bool LoadFile(const std::string& path, ReplayScript& out, LoadError& error);
  /// The same for replay text; `file` names it in messages.
  static bool LoadText(const std::string& text, const std::string& file, ReplayScript& out, LoadError& error);

  /// Frames the whole replay lasts.
  int64_t FrameCount() const;

  /// Names used in files for keys, mouse buttons and touch phases.
  static const char* KeyName(Key key);
  static const char* ButtonName(MouseButton button);
  static const char* PhaseName(TouchPhase phase);

 private:
  static bool LoadChecked(const std::string& text, const std::string& file, ReplayScript& out, LoadError& error);
};

}  // namespace kel
