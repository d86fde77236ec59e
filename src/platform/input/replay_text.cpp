#include "platform/input/replay_text.h"

#include <new>
#include <vector>

#include "platform/scene/load_error.h"

namespace kel {
namespace {

using Json = nlohmann::json;

/// Lists and objects a replay may nest: a recording needs five.
constexpr size_t kMaxDepth = 64;

/// Follows the parser through the text, so that a fault it throws can be placed: the open lists
/// and objects, with the element or key each is at, and the frames of the segments read so far.
class Place {
 public:
  bool Event(Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        ElementStarts();
        _open.push_back({event == Json::parse_event_t::array_start, 0, {}});
        break;
      case Json::parse_event_t::key:
        if (!_open.empty() && parsed.is_string()) _open.back().key = parsed.get<std::string>();
        break;
      case Json::parse_event_t::value:
        ElementStarts();
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        if (!_open.empty()) _open.pop_back();
        if (event == Json::parse_event_t::object_end && InSegmentList()) _frames_done += ReplayText::SegmentFrames(parsed);
        break;
    }
    return true;
  }

  /// The pointer of the value being read when the parser stopped.
  std::string Pointer() const {
    std::string pointer;
    for (size_t i = 0; i < _open.size(); ++i) {
      const Open& o = _open[i];
      const bool innermost = i + 1 == _open.size();
      pointer += "/" + (o.array ? std::to_string(innermost ? o.count : o.count - 1) : o.key);
    }
    return pointer;
  }

  /// The first frame of the segment being read, or -1 outside the segments.
  int64_t Frame() const {
    const bool in_segments = _open.size() >= 2 && !_open[0].array && _open[0].key == "segments" && _open[1].array;
    return in_segments ? _frames_done : -1;
  }

 private:
  struct Open {
    bool array;
    int64_t count;  // elements begun (lists)
    std::string key;  // the key being read (objects)
  };

  void ElementStarts() {
    if (!_open.empty() && _open.back().array) ++_open.back().count;
  }

  bool InSegmentList() const {
    return _open.size() == 2 && !_open[0].array && _open[0].key == "segments" && _open[1].array;
  }

  std::vector<Open> _open;
  int64_t _frames_done = 0;
};

/// The number the parser quotes in "number overflow parsing '1e999'".
std::string Quoted(const std::string& what) {
  const size_t first = what.find('\'');
  const size_t last = what.rfind('\'');
  if (first == std::string::npos || last <= first) return "";
  return what.substr(first + 1, last - first - 1);
}

}  // namespace

int64_t ReplayText::SegmentFrames(const Json& segment) {
  if (!segment.is_object()) return 1;
  const auto frames = segment.find("frames");
  if (frames != segment.end() && frames->is_number_integer()) {
    const bool in_range = frames->is_number_unsigned()
                              ? frames->get<uint64_t>() >= 1 && frames->get<uint64_t>() <= kMaxSegmentFrames
                              : frames->get<int64_t>() >= 1 && frames->get<int64_t>() <= kMaxSegmentFrames;
    if (in_range) return frames->get<int64_t>();
  }
  return segment.contains("press") ? 2 : 1;
}

bool ReplayText::Parse(const std::string& text, Json& out, Fault& fault) {
  fault = Fault{};
  if (JsonNestsDeeperThan(text, kMaxDepth)) {
    fault.what = "lists and objects nest deeper than " + std::to_string(kMaxDepth) + " levels";
    return false;
  }
  Place place;
  try {
    out = Json::parse(text, [&place](int, Json::parse_event_t event, Json& parsed) { return place.Event(event, parsed); });
    return true;
  } catch (const Json::parse_error& e) {
    fault.what = "not JSON (byte " + std::to_string(e.byte) + ")";
  } catch (const Json::out_of_range& e) {
    // The only range fault of parsing: a number beyond a double.
    fault.pointer = place.Pointer();
    fault.frame = place.Frame();
    fault.what = "the number " + Quoted(e.what()) + " is beyond a double";
  } catch (const std::bad_alloc&) {
    fault.what = "the file asks for more memory than there is";
  } catch (const std::exception& e) {
    fault.what = std::string("not JSON: ") + e.what();
  }
  out = Json();
  return false;
}

}  // namespace kel
