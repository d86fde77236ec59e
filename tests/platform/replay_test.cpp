// Input replays: recorded runs play back to the same input state frame for frame; hand-written
// segments give the touch phases a finger would; presses by path land on the element's centre;
// bad files are refused with the place of the fault.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/content/scene_loader.h"
#include "platform/input/replay.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_rect.h"
#include "support/command.h"
#include "support/temp_dir.h"

namespace {

using kel::InputState;
using kel::Key;
using kel::MouseButton;
using kel::TouchPhase;
using kel::Vec2;

/// Everything a frame's readers can see, for comparison.
struct Seen {
  std::vector<kel::Touch> touches;
  Vec2 mouse{0.0f}, screen{0.0f};
  // Three entries for each mouse button (held, went down, went up), then two for each key (held,
  // went down), in the order Look adds them.
  std::vector<bool> flags;
  float dt = 0.0f;
  // Floats are compared exactly, so playback has to restore positions and frame times to the last
  // bit.
  bool operator==(const Seen&) const = default;
};

// Copies the touches and values out, so a Seen still holds its own frame after the input state has
// moved on.
Seen Look(const InputState& in, float dt) {
  Seen s;
  for (int i = 0; i < in.TouchCount(); ++i) s.touches.push_back(in.GetTouch(i));
  s.mouse = in.MousePosition();
  s.screen = in.ScreenSize();
  for (int b = 0; b < InputState::kMouseButtons; ++b) {
    const auto mb = static_cast<MouseButton>(b);
    s.flags.insert(s.flags.end(), {in.MouseHeld(mb), in.MouseWentDown(mb), in.MouseWentUp(mb)});
  }
  // The loop runs up to Key::count, so a key added before it is compared without a change here.
  for (int k = 0; k < static_cast<int>(Key::count); ++k) {
    s.flags.insert(s.flags.end(), {in.KeyHeld(static_cast<Key>(k)), in.KeyWentDown(static_cast<Key>(k))});
  }
  s.dt = dt;
  return s;
}

// Used only in failure messages. std::to_string prints six decimals, so two values that differ by
// less look alike here although the comparison failed.
std::string Describe(const Seen& s) {
  std::string out = "dt " + std::to_string(s.dt) + " mouse " + std::to_string(s.mouse.x) + "," + std::to_string(s.mouse.y);
  for (const kel::Touch& t : s.touches)
    out += " [" + std::to_string(t.id) + " " + kel::ReplayScript::PhaseName(t.phase) + " " + std::to_string(t.position.x) +
           "," + std::to_string(t.position.y) + "]";
  for (bool f : s.flags) out += f ? '1' : '0';
  return out;
}

/// Runs a replay text in a fresh scene and returns what each frame's readers saw.
std::vector<Seen> Play(const std::string& text, int frames, std::string* run_error = nullptr, kel::Scene* into = nullptr) {
  kel::Scene own;
  // A caller passes its own scene when the replay needs objects that are already in it; otherwise
  // an empty one lives for this call only.
  kel::Scene& scene = into ? *into : own;
  kel::ReplayScript script;
  kel::LoadError error;
  // EXPECT is used because ASSERT macros return without a value, which a function returning a
  // vector does not allow.
  EXPECT_TRUE(kel::ReplayScript::LoadText(text, "run.json", script, error)) << error.ToString();
  auto& replay = scene.System<kel::Replay>();
  replay.Start(std::move(script));
  std::vector<Seen> seen;
  for (int i = 0; i < frames; ++i) {
    // The time is asked for before the frame runs, because the replay may answer with its own. The
    // answer drives the frame and is kept in Seen, so recorded times are compared as well.
    const float dt = replay.NextFrameDt(1.0f / 60.0f);
    scene.Frame(dt);
    seen.push_back(Look(scene.System<InputState>(), dt));
  }
  // Read after the last frame: the loop does not break off on an error, so the result always holds
  // `frames` entries.
  if (run_error) *run_error = replay.Error();
  return seen;
}

TEST(Replay, ARecordingPlaysBackToTheSameInputFrameForFrame) {
  kel::Scene scene;
  InputState& in = scene.System<InputState>();
  in.SetScreenSize({720, 1280});
  kel::ReplayRecorder recorder;
  std::vector<Seen> live;
  // Fingers, a tap between frames, a second finger, the mouse with a click inside one frame, keys
  // held and tapped, a frame time that changes, and quiet stretches that merge.
  for (int f = 0; f < 90; ++f) {
    // The order in each pass matters: BeginFrame, then this frame's events, then Frame, and only
    // then Record and Look, so the recorder and the live copy read the same state.
    in.BeginFrame();
    // Steps of 3.3 have no exact binary form, so the text must carry enough digits to give back
    // the same float.
    const float x = 100.0f + 3.3f * static_cast<float>(f);
    if (f == 2) in.TouchDown(0, {x, 200.1f});
    // Frames divisible by 3 send no move, so the finger rests in between moves: it moves on 4 and
    // 5 and is still on 6.
    if (f > 2 && f < 40 && f % 3) in.TouchMove(0, {x, 200.1f + 0.7f * static_cast<float>(f)});
    // Id 4 joins while finger 0 is down, so ids with a gap between them must survive the
    // recording.
    if (f == 10) in.TouchDown(4, {500, 600});
    if (f == 20) in.TouchUp(4, {505, 610});
    if (f == 40) in.TouchUp(0, {x, 0.1f});
    // Down and up arrive before any frame can see the finger. The test does not fix which phases
    // this gives, only that playback gives the same ones.
    if (f == 50) {
      in.TouchDown(2, {1, 2});
      in.TouchUp(2, {1, 2});
    }
    if (f == 55) in.MouseMove({33.25f, 44.5f});
    // A replay that worked out clicks from the held state alone would lose this one, as the button
    // is up again before the frame runs.
    if (f == 56) {
      in.MouseButtonEvent(MouseButton::left, true);
      in.MouseButtonEvent(MouseButton::left, false);
    }
    // Unlike the left click, this button stays held over several frames, from 57 until its release
    // on 60.
    if (f == 57) in.MouseButtonEvent(MouseButton::right, true);
    if (f == 60) in.MouseButtonEvent(MouseButton::right, false);
    if (f == 61) in.KeyEvent(Key::space, true);
    if (f == 65) in.KeyEvent(Key::space, false);
    if (f == 66) {
      in.KeyEvent(Key::f5, true);
      in.KeyEvent(Key::f5, false);
    }
    // The size changes in the middle of the run, so it has to be recorded as it changes and not
    // just once at the start.
    if (f == 70) in.SetScreenSize({1280, 720});
    // Frames 80 to 89 take 0.05 seconds, which differs from the 1/60 that Play offers, so these
    // times can only come from the recording.
    const float dt = f < 80 ? 1.0f / 60.0f : 0.05f;
    scene.Frame(dt);
    recorder.Record(in, dt);
    live.push_back(Look(in, dt));
  }
  const std::string text = recorder.ToText();
  // With a line for each of the 90 frames this would fail; it passes only if like frames share a
  // line.
  EXPECT_LT(std::count(text.begin(), text.end(), '\n'), 80) << "quiet frames should merge";
  // Must ask for as many frames as were recorded, since the loop below indexes both lists by the
  // same f.
  const std::vector<Seen> played = Play(text, 90);
  for (size_t f = 0; f < live.size(); ++f) {
    EXPECT_EQ(played[f], live[f]) << "frame " << f << "\nlive:   " << Describe(live[f]) << "\nplayed: " << Describe(played[f]);
  }
}

TEST(Replay, HandWrittenSegmentsGiveAFingersPhases) {
  // A null touch lifts the finger, while a segment without a touch entry leaves it where it is. A
  // segment without "frames" lasts one frame.
  const std::string text = R"({"screen": [540, 960], "segments": [
      {"frames": 2},
      {"touch": [100, 100]},
      {"touch": null},
      {"frames": 3, "touch": [100, 200]},
      {"frames": 3, "touch": [100, 500]},
      {"frames": 2},
      {"touch": null, "mouse": [10, 20], "buttons": ["left"], "keys": ["space"]}]})";
  // The segments add up to 2 + 1 + 1 + 3 + 3 + 2 + 1 = 13 frames, one for each row of the table
  // below.
  const std::vector<Seen> seen = Play(text, 13);
  // A held finger glides to a new point in equal steps that end on it: 200 to 500 over 3 frames
  // gives 300, 400, 500. A finger that was up lands on its point at once, which is why the second
  // touch starts at 200.
  const struct {
    int touches;
    TouchPhase phase;
    float y;
  } expected[] = {
      {0, {}, 0},    {0, {}, 0},                                   // idle
      {1, TouchPhase::began, 100}, {1, TouchPhase::ended, 100},    // a one-frame tap
      {1, TouchPhase::began, 200}, {1, TouchPhase::stationary, 200}, {1, TouchPhase::stationary, 200},
      {1, TouchPhase::moved, 300}, {1, TouchPhase::moved, 400}, {1, TouchPhase::moved, 500},  // drag
      {1, TouchPhase::stationary, 500}, {1, TouchPhase::stationary, 500},
      {1, TouchPhase::ended, 500}};
  for (size_t f = 0; f < std::size(expected); ++f) {
    // Stops the test on a wrong count, because the lines below index touches[0].
    ASSERT_EQ(static_cast<int>(seen[f].touches.size()), expected[f].touches) << "frame " << f;
    if (expected[f].touches == 0) continue;
    EXPECT_EQ(seen[f].touches[0].phase, expected[f].phase) << "frame " << f;
    // The ended rows expect the last held position, as a null touch brings no point of its own.
    EXPECT_EQ(seen[f].touches[0].position, Vec2(100, expected[f].y)) << "frame " << f;
  }
  EXPECT_EQ(seen[12].mouse, Vec2(10, 20));
  // Look puts the held and went-down states of button 0 first, so these two indexes depend on its
  // order and on left being button 0.
  EXPECT_TRUE(seen[12].flags[0] && seen[12].flags[1]) << "left button held and went down";
  EXPECT_EQ(seen[12].screen, Vec2(540, 960));
}

/// Counts clicks of the button it listens to.
struct Clicks : kel::Component {
  // Goes up once for each click event, so a button that fired on both press and release would show
  // 2.
  int count = 0;
  void On() { ++count; }
};

TEST(Replay, APressByPathTapsTheElementsCentreThroughTheHitTest) {
  // Declared here and handed to Play, so the button, the listener and the replay share one scene,
  // and the count can still be read afterwards.
  kel::Scene scene;
  kel::LoadError load_error;
  const std::string level = R"({"objects": [{"name": "Canvas", "children": [{"name": "Shop", "children": [
      {"name": "Buy", "components": [{"type": "UiRect", "anchor_min": [1, 0], "anchor_max": [1, 0], "pivot": [1, 0],
                                      "size": [200, 120], "position": [-40, 60]}, {"type": "Button"}]}]}]}]})";
  ASSERT_TRUE(kel::SceneLoader::LoadText(scene, level, "shop.json", ".", load_error)) << load_error.ToString();
  auto* clicks = scene.CreateObject("Clicks")->AddComponent<Clicks>();
  scene.Find("Canvas/Shop/Buy")->GetComponent<kel::Button>()->on_click.Subscribe<&Clicks::On>(clicks);
  std::string error;
  // A press without "frames" takes two, down then up. With the idle frames around it that makes 1
  // + 2 + 1 = 4: down on frame 1, up on frame 2, nothing on frame 3.
  const std::vector<Seen> seen =
      Play(R"({"screen": [540, 960], "segments": [{"frames": 1}, {"press": "Canvas/Shop/Buy"}, {"frames": 1}]})", 4,
           &error, &scene);
  // A path that found no object would leave its message here, so this is checked before the
  // touches.
  EXPECT_EQ(error, "");
  // 540 wide at half scale: right edge 540 - 20, so the centre is 520 - 50 = 470; y = 30 + 30.
  ASSERT_EQ(seen[1].touches.size(), 1u);
  EXPECT_EQ(seen[1].touches[0].position, Vec2(470, 60));
  EXPECT_EQ(seen[1].touches[0].phase, TouchPhase::began);
  EXPECT_EQ(seen[2].touches[0].phase, TouchPhase::ended);
  EXPECT_TRUE(seen[3].touches.empty());
  EXPECT_EQ(clicks->count, 1);
}

TEST(Replay, APressOnAnElementThatIsNotThereStopsTheReplayWithItsPlace) {
  kel::Scene scene;
  std::string error;
  // The file loads without complaint, because the path is looked up only when the press is due on
  // frame 3. Play runs on to frame 5 after the replay has stopped.
  Play(R"({"segments": [{"frames": 3}, {"press": "Canvas/Nope"}]})", 5, &error, &scene);
  EXPECT_EQ(error, "run.json: at /segments/1/press: no object \"Canvas/Nope\" in the scene");
}

TEST(Replay, BadFilesAreRefusedWithTheFileAndThePlace) {
  // A named string, because the table keeps only its c_str() pointer and the text must outlive the
  // loop. Its 100 nested lists go past the limit of 64.
  const std::string kDeep = "{\"segments\": " + std::string(100, '[') + std::string(100, ']') + "}";
  // Messages are compared whole, so a change of wording in the loader has to be made here too.
  // Byte positions count from 1: the first text is 14 bytes long, so the fault at its end is byte
  // 15.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"{\"segments\": [", "bad.json: at /: not JSON (byte 15)"},
      {"[]", "bad.json: at /: expected an object with \"segments\""},
      {"{}", "bad.json: at /: no \"segments\" list"},
      {R"({"segments": [{"frames": 0}]})", "bad.json: at /segments/0/frames: expected a whole number of frames, 1 or more"},
      {R"({"segments": [{}, {"touch": [1]}]})", "bad.json: at /segments/1/touch: expected [x, y] in pixels, or null to lift the finger"},
      {R"({"segments": [{"keys": ["space", "hyper"]}]})", "bad.json: at /segments/0/keys/1: unknown key \"hyper\""},
      {R"({"segments": [{"tuoch": [1, 2]}]})",
       "bad.json: at /segments/0/tuoch: unknown entry (expected frames, dt, screen, touch, touches, mouse, buttons, keys, press or exact)"},
      {R"({"segments": [{"press": "A/B", "frames": 1}]})", "bad.json: at /segments/0/frames: a press needs 2 frames or more (down, then up)"},
      {R"({"screen": [540.5, 960], "segments": []})", "bad.json: at /screen: the screen needs whole pixels from 1 to 16384"},
      {R"({"segments": [{"dt": 0}]})", "bad.json: at /segments/0/dt: a frame time must lie above 0 and at most 1 second"},
      {R"({"segments": [{"exact": {"touches": [{"id": 0, "phase": "held", "at": [1, 2]}]}}]})",
       "bad.json: at /segments/0/exact/touches/0/phase: expected began, moved, stationary or ended"},
      // Numbers the parser cannot hold, named with their field and the frame their segment starts on.
      {R"({"segments": [{"frames": 1e999}]})", "bad.json: at /segments/0/frames: frame 0: the number 1e999 is beyond a double"},
      {R"({"segments": [{"frames": 4}, {"press": "A"}, {"touches": [null, [5, -1e999]]}]})",
       "bad.json: at /segments/2/touches/1/1: frame 6: the number -1e999 is beyond a double"},
      {R"({"dt": 1e999, "segments": []})", "bad.json: at /dt: the number 1e999 is beyond a double"},
      {R"({"segments": [{"dt": 1e300}]})", "bad.json: at /segments/0/dt: a frame time must lie above 0 and at most 1 second"},
      {R"({"segments": [{"dt": 1e-300}]})", "bad.json: at /segments/0/dt: a frame time must lie above 0 and at most 1 second"},
      {R"({"segments": [{"frames": 18446744073709551615}]})",
       "bad.json: at /segments/0/frames: expected a whole number of frames, 1 or more"},
      {kDeep.c_str(), "bad.json: at /: lists and objects nest deeper than 64 levels"},
      // A key holding a newline (found by fuzzing) is shown, the message staying one line.
      {R"({"screen": [540, 960], "segm\nouch": [3540, 9601e999]})",
       "bad.json: at /segm\\u000aouch/1: the number 9601e999 is beyond a double"},
      {R"({"segments": [{"tou\nch": [1, 2]}]})",
       "bad.json: at /segments/0/tou\\u000ach: unknown entry (expected frames, dt, screen, touch, touches, mouse, "
       "buttons, keys, press or exact)"},
      // What no device sends: ids outside 0 to 2^31 - 1, points far off any screen.
      {R"({"segments": [{"frames": 2}, {"exact": {"touches": [{"id": -1, "phase": "began", "at": [1, 2]}]}}]})",
       "bad.json: at /segments/1/exact/touches/0/id: frame 2: touch id -1 is not one a device sends (0 to 2147483647)"},
      {R"({"segments": [{"exact": {"touches": [{"id": 99999999999, "phase": "began", "at": [1, 2]}]}}]})",
       "bad.json: at /segments/0/exact/touches/0/id: frame 0: touch id 99999999999 is not one a device sends (0 to "
       "2147483647)"},
      {R"({"segments": [{"exact": {"touches": [{"id": 0, "phase": "began", "at": [1e38, -1e38]}]}}]})",
       "bad.json: at /segments/0/exact/touches/0/at: frame 0: the point (1e+38, -1e+38) lies far off any screen (each "
       "coordinate from -16384 to 32768 pixels)"},
      {R"({"segments": [{"frames": 3}, {"touch": [270, 32769]}]})",
       "bad.json: at /segments/1/touch: frame 3: the point (270, 32769) lies far off any screen (each coordinate from "
       "-16384 to 32768 pixels)"},
      {R"({"segments": [{"mouse": [-16385, 0]}]})",
       "bad.json: at /segments/0/mouse: frame 0: the point (-16385, 0) lies far off any screen (each coordinate from "
       "-16384 to 32768 pixels)"},
  };
  // Where a message names a frame, it is the sum of the segments before: 4 idle frames and a press
  // of 2 put the third segment on frame 6.
  for (const auto& c : cases) {
    kel::ReplayScript script;
    kel::LoadError error;
    EXPECT_FALSE(kel::ReplayScript::LoadText(c.text, "bad.json", script, error)) << c.text;
    // The file name is checked on its own as well, since callers can read it apart from the joined
    // message.
    EXPECT_EQ(error.file, "bad.json") << c.text;
    EXPECT_EQ(error.ToString(), c.message) << c.text;
  }
}

// The counterpart to the refusals above: 2147483647, -16384 and 32768 are the last values still
// accepted, while -16385 and 32769 are refused.
TEST(Replay, TheEdgesOfWhatADeviceSendsAreKept) {
  kel::ReplayScript script;
  kel::LoadError error;
  // ASSERT, since the checks below index the first segment and would read past the end if loading
  // had failed.
  ASSERT_TRUE(kel::ReplayScript::LoadText(R"({"segments": [
      {"exact": {"touches": [{"id": 2147483647, "phase": "began", "at": [-16384, 32768]}]}},
      {"touch": [32768, -16384], "mouse": [0, 0]}]})",
                                          "edge.json", script, error))
      << error.ToString();
  EXPECT_EQ(script.segments[0].exact->touches[0].id, 2147483647);
  EXPECT_EQ(script.segments[0].exact->touches[0].position, Vec2(-16384.0f, 32768.0f));
}

TEST(Replay, TheProgramRefusesABadReplayFileWithOneMessage) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("keldron_replay_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string bad = (dir / "bad.json").string();
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // program opens it.
  std::ofstream(bad) << R"({"segments": [{"frames": -1}]})";
  const std::string command = std::string(KELDRON_BINARY) + " --headless --save " + (dir / "save.db").string() +
                              " --replay " + bad + " 2>" + (dir / "err.txt").string();
  const int status = std::system(command.c_str());
  std::ifstream err(dir / "err.txt");
  const std::string message((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
  // std::system returns a wait status, not an exit code; WEXITSTATUS means something only after
  // WIFEXITED has confirmed a normal exit.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  // Compares all of the error output, so a second line or a stray warning fails the test too.
  EXPECT_EQ(message, "keldron: " + bad + ": at /segments/0/frames: expected a whole number of frames, 1 or more\n");
  // Reached even when a check above fails, since EXPECT does not leave the test.
  std::filesystem::remove_all(dir);
}

// Replays that stopped the game with an uncaught exception, or that it played without a word;
// and what is not a replay file at all.
TEST(Replay, TheProgramRefusesNumbersAndTouchesNoDeviceSendsWithOneMessage) {
  test::TempDir dir;
  const struct {
    const char* name;
    const char* text;  // null: `name` is the path itself
    const char* message;
  } cases[] = {
      {"overflow.json", R"({"segments": [{"frames": 1e999}]})", "at /segments/0/frames: frame 0: the number 1e999"},
      {"ids.json", R"({"segments": [{"exact": {"touches": [{"id": -1, "phase": "began", "at": [1, 2]}]}}]})",
       "at /segments/0/exact/touches/0/id: frame 0: touch id -1"},
      {"far.json", R"({"segments": [{"exact": {"touches": [{"id": 0, "phase": "began", "at": [1e38, -1e38]}]}}]})",
       "at /segments/0/exact/touches/0/at: frame 0: the point (1e+38, -1e+38) lies far off"},
      // A pipe, not a device: a reader that does not check waits on it rather than filling memory.
      {"pipe.json", nullptr, "at /: cannot read the replay file: it is not a regular file"},
      {".", nullptr, "at /: cannot read the replay file: it is a folder"},
  };
  // Nothing ever opens this pipe for writing, so a plain blocking open for reading would wait
  // without end.
  ASSERT_EQ(mkfifo(dir.Path("pipe.json").c_str(), 0644), 0);
  for (const auto& c : cases) {
    // Only "." is used as it stands. The pipe also has a null text but lives in the temporary
    // folder, so it takes the first branch along with the written files.
    const std::string path = c.text || std::string(c.name) != "." ? dir.Path(c.name) : c.name;
    if (c.text) std::ofstream(path) << c.text;
    std::string out;
    // If the program hangs, timeout ends it after 60 seconds and returns 124, which fails the
    // check for 1 instead of blocking the whole test run.
    const int rc = test::RunCommand("timeout 60 " + std::string(KELDRON_BINARY) + " --headless --save " +
                                        dir.Path("save.db") + " --replay " + path,
                                    out);
    EXPECT_EQ(rc, 1) << c.name << "\n" << out;
    // rfind with position 0 matches only at the very start, so the output must begin with this
    // text; the table holds just the first part of each message.
    EXPECT_EQ(out.rfind("keldron: " + path + ": " + c.message, 0), 0u) << c.name << "\n" << out;
    // One line break means one message: a program that reported the fault twice, or went on to
    // print more lines, would fail here.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.name << "\n" << out;
  }
}

}  // namespace
