/*
 * Turns the JSON text of a replay file into a ReplayScript, or into one error that names the file
 * and the place of the first fault. LoadFile vets the path and size and reads the bytes, LoadText
 * turns exceptions into errors, and LoadChecked parses the text and walks the top level, passing
 * each segment to Reader. Reader's methods check a value before they store it and return false on
 * a fault, which ends the walk. A failed load leaves no segments in the script, so a half-read one
 * cannot be played. The name tables serve both this reading and the recorder's writing.
 */
#include "platform/input/replay_script.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/input/replay_text.h"

namespace kel {
namespace {

using Json = nlohmann::json;

// The position in the table is the enum's value: reading casts the index to Key and KeyName
// indexes with the key. A new key therefore goes in the same place in both lists.
constexpr const char* kKeyNames[] = {"escape", "enter", "space", "tab", "backspace", "backquote", "left", "right",
                                     "up",     "down",  "f1",    "f2",  "f3",        "f4",        "f5",   "f6",
                                     "f7",     "f8",    "f9",    "f10", "f11",       "f12"};
// Catches a key without a name, but not two names in the wrong order.
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::count));
constexpr const char* kButtonNames[] = {"left", "right", "middle"};
constexpr const char* kPhaseNames[] = {"began", "moved", "stationary", "ended"};

// Bytes of one replay file: an hour of recorded frames is about 20 MB.
constexpr uintmax_t kMaxFileBytes = 64ull * 1024 * 1024;
// Every position lies within one largest screen (16384 pixels) of the screen's edges; a touch
// further off came from no device.
constexpr double kMinCoordinate = -16384.0;
// The largest screen spans 0 to 16384, and one more screen beyond its far edge ends at 32768.
constexpr double kMaxCoordinate = 32768.0;

/// Collects the first fault with the JSON pointer where it was found.
struct Reader {
  std::string pointer;
  std::string message;
  int64_t frame = -1;  // first frame of the segment being read; -1 outside the segments

  // Returns false so that a check can report and leave in one statement; callers pass the false up
  // without calling Fail again, which keeps the innermost place and message.
  bool Fail(const std::string& where, const std::string& what) {
    pointer = where;
    message = what;
    return false;
  }

  /// A fault of a value no device sends, named with its frame.
  bool FailInFrame(const std::string& where, const std::string& what) {
    return Fail(where, frame >= 0 ? "frame " + std::to_string(frame) + ": " + what : what);
  }

  // Leaves x and y untouched unless the value is an array of exactly two numbers; whole numbers
  // and decimals both pass. Each caller words its own message.
  static bool Pair(const Json& j, double& x, double& y) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    x = j[0].get<double>();
    y = j[1].get<double>();
    return true;
  }

  bool Point(const Json& j, const std::string& where, Vec2& out) {
    double x = 0.0;
    double y = 0.0;
    if (!Pair(j, x, y)) return Fail(where, "expected [x, y] in pixels");
    // Written as the negation of an in-range test so that NaN, which fails each comparison, is
    // refused too.
    if (!(x >= kMinCoordinate && x <= kMaxCoordinate && y >= kMinCoordinate && y <= kMaxCoordinate)) {
      char text[160];
      std::snprintf(text, sizeof text, "the point (%g, %g) lies far off any screen (each coordinate from %g to %g pixels)",
                    x, y, kMinCoordinate, kMaxCoordinate);
      return FailInFrame(where, text);
    }
    out = Vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
  }

  bool Screen(const Json& j, const std::string& where, Vec2& out) {
    double x = 0.0;
    double y = 0.0;
    if (!Pair(j, x, y)) return Fail(where, "expected [width, height] in pixels");
    // Both bounds and wholeness count: 540 by 960 passes, while 540.5 or 0 is refused.
    if (!(x >= 1.0 && y >= 1.0 && x <= 16384.0 && y <= 16384.0) || x != std::floor(x) || y != std::floor(y))
      return Fail(where, "the screen needs whole pixels from 1 to 16384");
    out = Vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
  }

  bool Seconds(const Json& j, const std::string& where, float& out) {
    if (!j.is_number()) return Fail(where, "expected seconds");
    const double seconds = j.get<double>();
    // The second test is for values that are positive as a double but vanish as a float: 1e-60
    // would otherwise become a frame time of 0.
    if (!(seconds > 0.0 && seconds <= 1.0) || !(static_cast<float>(seconds) > 0.0f))
      return Fail(where, "a frame time must lie above 0 and at most 1 second");
    out = static_cast<float>(seconds);
    return true;
  }

  /// A touch's id: a whole number from 0 to 2147483647, as the window gives them.
  bool TouchId(const Json& j, const std::string& where, int32_t& out) {
    if (!j.is_number_integer()) return Fail(where, "expected a whole number");
    // Unsigned values are compared as uint64_t, because a huge one would turn negative as int64_t:
    // 18446744073709551615 would read as -1. Signed ones need the lower bound as well. Past this
    // check the narrowing to int32_t loses nothing.
    const bool in_range = j.is_number_unsigned() ? j.get<uint64_t>() <= std::numeric_limits<int32_t>::max()
                                                 : j.get<int64_t>() >= 0 &&
                                                       j.get<int64_t>() <= std::numeric_limits<int32_t>::max();
    if (!in_range)
      return FailInFrame(where, "touch id " + j.dump() + " is not one a device sends (0 to 2147483647)");
    out = static_cast<int32_t>(j.get<int64_t>());
    return true;
  }

  template <size_t N>
  bool Names(const Json& j, const std::string& where, const char* const (&names)[N], const char* what,
             std::array<bool, N>& out) {
    // The list is the complete state, so a name left out means false. Segment also relies on this,
    // as it passes in arrays it has not initialised. A name given twice merely sets its flag
    // again.
    out.fill(false);
    if (!j.is_array()) return Fail(where, std::string("expected a list of ") + what);
    for (size_t i = 0; i < j.size(); ++i) {
      const std::string at = where + "/" + std::to_string(i);
      if (!j[i].is_string()) return Fail(at, std::string("expected the name of ") + what);
      // Searches the table in order; k ends at N when no name matches, and is otherwise the enum
      // value to set.
      size_t k = 0;
      while (k < N && j[i].get<std::string>() != names[k]) ++k;
      if (k == N) return Fail(at, "unknown " + std::string(what) + " \"" + j[i].get<std::string>() + "\"");
      out[k] = true;
    }
    return true;
  }

  // Reads one recorded frame. Entries left out keep the defaults of out; without a "mouse" the
  // optional stays empty, and Replay::FeedExact then leaves the pointer where it is.
  bool Exact(const Json& j, const std::string& where, ReplayExactFrame& out) {
    if (!j.is_object()) return Fail(where, "expected an object");
    for (const auto& [key, value] : j.items()) {
      const std::string at = where + "/" + key;
      if (key == "touches") {
        if (!value.is_array()) return Fail(at, "expected a list of touches");
        if (value.size() > static_cast<size_t>(InputState::kMaxTouches))
          return Fail(at, "at most " + std::to_string(InputState::kMaxTouches) + " touches");
        for (size_t i = 0; i < value.size(); ++i) {
          const std::string ti = at + "/" + std::to_string(i);
          const Json& t = value[i];
          if (!t.is_object() || !t.contains("id") || !t.contains("phase") || !t.contains("at"))
            return Fail(ti, "expected {\"id\": N, \"phase\": NAME, \"at\": [x, y]}");
          Touch touch;
          if (!TouchId(t["id"], ti + "/id", touch.id)) return false;
          // The index found is the TouchPhase value. A phase that is not a string matches nothing
          // and ends at 4 like an unknown name, and the type test in front keeps get from throwing
          // on it.
          size_t k = 0;
          while (k < 4 && !(t["phase"].is_string() && t["phase"].get<std::string>() == kPhaseNames[k])) ++k;
          if (k == 4) return Fail(ti + "/phase", "expected began, moved, stationary or ended");
          touch.phase = static_cast<TouchPhase>(k);
          if (!Point(t["at"], ti + "/at", touch.position)) return false;
          out.touches.push_back(touch);
        }
      } else if (key == "mouse") {
        Vec2 p;
        if (!Point(value, at, p)) return false;
        out.mouse = p;
      } else if (key == "buttons" || key == "keys") {
        if (!value.is_object()) return Fail(at, "expected {\"held\": [...], \"down\": [...]}");
        for (const auto& [flag, names] : value.items()) {
          const std::string fa = at + "/" + flag;
          // Buttons take held, down and up, keys only held and down, since InputState keeps no
          // went-up flag for keys.
          bool ok = true;
          if (key == "buttons" && flag == "held") ok = Names(names, fa, kButtonNames, "mouse button", out.button_held);
          else if (key == "buttons" && flag == "down") ok = Names(names, fa, kButtonNames, "mouse button", out.button_down);
          else if (key == "buttons" && flag == "up") ok = Names(names, fa, kButtonNames, "mouse button", out.button_up);
          else if (key == "keys" && flag == "held") ok = Names(names, fa, kKeyNames, "key", out.key_held);
          else if (key == "keys" && flag == "down") ok = Names(names, fa, kKeyNames, "key", out.key_down);
          else return Fail(fa, "unknown entry (expected held, down" + std::string(key == "buttons" ? " or up)" : ")"));
          if (!ok) return false;
        }
      } else {
        return Fail(at, "unknown entry (expected touches, mouse, buttons or keys)");
      }
    }
    return true;
  }

  bool Finger(const Json& j, const std::string& where, ReplaySegment::FingerTarget& out) {
    if (j.is_null()) {
      // Sets the outer optional with an empty inner one, which Replay::Feed takes as a lift. An
      // outer optional left unset would mean that the segment says nothing about this finger.
      out = std::optional<Vec2>();
      return true;
    }
    Vec2 p;
    double x = 0.0;
    double y = 0.0;
    // Point repeats this shape test, but its message would not mention null; running Pair first
    // gives the fuller one.
    if (!Pair(j, x, y)) return Fail(where, "expected [x, y] in pixels, or null to lift the finger");
    if (!Point(j, where, p)) return false;
    out = std::optional<Vec2>(p);
    return true;
  }

  bool Segment(const Json& j, const std::string& where, ReplaySegment& out) {
    // Kept after loading, so that a fault found while playing can still say which segment it came
    // from.
    out.pointer = where;
    if (!j.is_object()) return Fail(where, "expected a segment object");
    // Entries arrive in the JSON object's order, not the file's, so rules that involve several of
    // them wait until the loop is done.
    bool frames_given = false;
    for (const auto& [key, value] : j.items()) {
      const std::string at = where + "/" + key;
      if (key == "frames") {
        // The comparison of signs refuses an unsigned number too large for int64_t:
        // 18446744073709551615 is unsigned yet reads as -1. A true negative passes that test and
        // falls to the lower bound.
        if (!value.is_number_integer() || value.is_number_unsigned() != (value.get<int64_t>() >= 0) ||
            value.get<int64_t>() < 1 || value.get<int64_t>() > ReplayText::kMaxSegmentFrames)
          return Fail(at, "expected a whole number of frames, 1 or more");
        out.frames = value.get<int>();
        frames_given = true;
      } else if (key == "dt") {
        float dt = 0;
        if (!Seconds(value, at, dt)) return false;
        out.dt = dt;
      } else if (key == "screen") {
        Vec2 s;
        if (!Screen(value, at, s)) return false;
        out.screen = s;
      } else if (key == "touch") {
        // "touch" is the short form for finger 0 alone.
        out.fingers.resize(std::max<size_t>(out.fingers.size(), 1));
        if (!Finger(value, at, out.fingers[0])) return false;
      } else if (key == "touches") {
        if (!value.is_array()) return Fail(at, "expected a list of [x, y] or null, one per finger");
        if (value.size() > static_cast<size_t>(InputState::kMaxTouches))
          return Fail(at, "at most " + std::to_string(InputState::kMaxTouches) + " fingers");
        // Both entries would write to finger 0. Looking the other one up in the object makes the
        // check independent of which is read first.
        if (j.contains("touch")) return Fail(at, "give either \"touch\" or \"touches\"");
        // The place in the list is the finger's id: [null, [10, 20]] lifts finger 0 and sends
        // finger 1 to (10, 20).
        out.fingers.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i) {
          if (!Finger(value[i], at + "/" + std::to_string(i), out.fingers[i])) return false;
        }
      } else if (key == "mouse") {
        Vec2 p;
        if (!Point(value, at, p)) return false;
        out.mouse = p;
      } else if (key == "buttons") {
        std::array<bool, InputState::kMouseButtons> held;
        if (!Names(value, at, kButtonNames, "mouse button", held)) return false;
        // Once set, the list decides every button: ["left"] holds the left one and releases the
        // other two. A segment without the entry leaves the buttons as they are.
        out.buttons = held;
      } else if (key == "keys") {
        std::array<bool, static_cast<size_t>(Key::count)> held;
        if (!Names(value, at, kKeyNames, "key", held)) return false;
        out.keys = held;
      } else if (key == "press") {
        if (!value.is_string() || value.get<std::string>().empty())
          return Fail(at, "expected the path of an interface element, such as \"Canvas/Shop/Buy\"");
        out.press = value.get<std::string>();
      } else if (key == "exact") {
        ReplayExactFrame frame;
        if (!Exact(value, at, frame)) return false;
        out.exact = std::move(frame);
      } else {
        return Fail(at, "unknown entry (expected frames, dt, screen, touch, touches, mouse, buttons, keys, press or exact)");
      }
    }
    if (!out.press.empty()) {
      if (!out.fingers.empty()) return Fail(where + "/press", "a press moves a finger of its own: drop \"touch\"");
      // The press goes down on the segment's first frame and up on its second, so 2 is the default
      // and a given 1 is refused, as the finger would stay down.
      if (!frames_given) out.frames = 2;
      if (out.frames < 2) return Fail(where + "/frames", "a press needs 2 frames or more (down, then up)");
    }
    // Replay feeds a segment either through FeedExact or through Feed, so targets beside an exact
    // frame would be dropped without a word.
    if (out.exact && (!out.fingers.empty() || out.mouse || out.buttons || out.keys || !out.press.empty()))
      return Fail(where + "/exact", "an exact frame takes only frames, dt and screen beside it");
    return true;
  }
};

}  // namespace

// The key must be a real one: Key::count is one past the end of the table.
const char* ReplayScript::KeyName(Key key) { return kKeyNames[static_cast<size_t>(key)]; }
const char* ReplayScript::ButtonName(MouseButton button) { return kButtonNames[static_cast<size_t>(button)]; }
const char* ReplayScript::PhaseName(TouchPhase phase) { return kPhaseNames[static_cast<size_t>(phase)]; }

int64_t ReplayScript::FrameCount() const {
  // Summed in 64 bits, because many long segments together can exceed an int.
  int64_t n = 0;
  for (const ReplaySegment& s : segments) n += s.frames;
  return n;
}

bool ReplayScript::LoadFile(const std::string& path, ReplayScript& out, LoadError& error) {
  namespace fs = std::filesystem;
  out = ReplayScript{};
  // Only a regular file of a bounded size: a pipe or a device would be read without end.
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  std::string why;
  uintmax_t size = 0;
  // The system's file calls stop at a NUL, so such a path would open a different name from the one
  // given. The tests run in order and the first that applies gives the reason; file_size is
  // reached only for a regular file.
  if (path.find('\0') != std::string::npos) why = "the path holds a NUL character";
  else if (ec && ec != std::errc::no_such_file_or_directory) why = ec.message();
  else if (!fs::exists(status)) why = "no such file";
  else if (!fs::is_regular_file(status)) why = fs::is_directory(status) ? "it is a folder" : "it is not a regular file";
  else if (size = fs::file_size(path, ec); ec) why = ec.message();
  else if (size > kMaxFileBytes)
    why = "it holds " + std::to_string(size) + " bytes, more than the limit of " + std::to_string(kMaxFileBytes) + " bytes";
  std::ifstream in;
  if (why.empty()) {
    in.open(path, std::ios::binary);
    if (!in) why = "it cannot be opened";
  }
  if (!why.empty()) {
    error = LoadError{path, "", "cannot read the replay file: " + why};
    return false;
  }
  std::string text(static_cast<size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  // Cuts the text to the bytes that arrived, in case the file became shorter after its size was
  // taken; otherwise the tail would be NUL characters.
  text.resize(static_cast<size_t>(in.gcount()));
  return LoadText(text, path, out, error);
}

bool ReplayScript::LoadText(const std::string& text, const std::string& file, ReplayScript& out, LoadError& error) {
  // Whatever escapes the reader's own checks ends as the one error naming the file.
  try {
    return LoadChecked(text, file, out, error);
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception, so its handler has to stand first to give its own
    // message.
    error = LoadError{file, "", "the file asks for more memory than there is"};
  } catch (const std::exception& e) {
    error = LoadError{file, "", std::string("cannot be read: ") + e.what()};
  }
  // An exception can strike midway through the list, when some segments are already filled.
  out.segments.clear();
  return false;
}

bool ReplayScript::LoadChecked(const std::string& text, const std::string& file, ReplayScript& out, LoadError& error) {
  out = ReplayScript{};
  // Replay puts this name in front of the faults it finds while playing.
  out.file = file;
  Json j;
  ReplayText::Fault fault;
  if (!ReplayText::Parse(text, j, fault)) {
    // A frame below 0 means the fault belongs to no frame, and the prefix is left out.
    error = LoadError{file, fault.pointer, (fault.frame >= 0 ? "frame " + std::to_string(fault.frame) + ": " : "") + fault.what};
    return false;
  }
  Reader r;
  bool ok = true;
  if (!j.is_object()) {
    ok = r.Fail("", "expected an object with \"segments\"");
  } else {
    for (const auto& [key, value] : j.items()) {
      const std::string at = "/" + key;
      if (key == "screen") {
        Vec2 s;
        // The assignment inside the condition is intended: ok keeps the result for the test after
        // the loop, and break ends the walk at the first fault.
        if (!(ok = r.Screen(value, at, s))) break;
        out.screen = s;
      } else if (key == "dt") {
        float dt = 0;
        if (!(ok = r.Seconds(value, at, dt))) break;
        out.dt = dt;
      } else if (key == "segments") {
        if (!value.is_array()) {
          ok = r.Fail(at, "expected a list of segments");
          break;
        }
        out.segments.resize(value.size());
        int64_t frame = 0;
        for (size_t i = 0; i < value.size() && ok; ++i) {
          // Faults name the segment's first frame: segments of 10, 5 and 1 frames start at 0, 10
          // and 15.
          r.frame = frame;
          ok = r.Segment(value[i], at + "/" + std::to_string(i), out.segments[i]);
          frame += out.segments[i].frames;
        }
        // Back to -1, so that nothing read after the list is tied to a frame.
        r.frame = -1;
        if (!ok) break;
      } else {
        ok = r.Fail(at, "unknown entry (expected screen, dt or segments)");
        break;
      }
    }
    // Only a missing list is a fault. An empty one loads, and such a replay is finished from the
    // start.
    if (ok && !j.contains("segments")) ok = r.Fail("", "no \"segments\" list");
  }
  if (!ok) {
    error = LoadError{file, r.pointer, r.message};
    out.segments.clear();
    return false;
  }
  return true;
}

}  // namespace kel
