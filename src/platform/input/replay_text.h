#pragma once
// Replay text parsed into JSON, with the place of a fault the parser itself finds: a number
// beyond a double (1e999) is refused naming its field and the frame its segment starts on, like
// every other fault of a replay file.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace kel {

/// Parses replay files (JSON) and says where a parse fault lies.
class ReplayText {
 public:
  /// Where a fault lies and what it is.
  struct Fault {
    std::string pointer;  // JSON pointer of the value; empty: the text as a whole
    int64_t frame = -1;   // first frame of the segment holding it; -1: not inside a segment
    std::string what;
  };

  /// Parses `text` into `out`; false with `fault` set when it is not JSON or holds a number
  /// beyond a double. Never throws.
  static bool Parse(const std::string& text, nlohmann::json& out, Fault& fault);
  /// Frames a segment lasts as its file gives them: `frames` when it is a whole number from 1 to
  /// the limit, else 2 for a press, else 1.
  static int64_t SegmentFrames(const nlohmann::json& segment);
  /// Most frames one segment may last.
  static constexpr int64_t kMaxSegmentFrames = 100'000'000;
};

}  // namespace kel
