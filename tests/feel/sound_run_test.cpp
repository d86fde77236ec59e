// The game's sound as a run makes it, heard in the capture file of a headless run of the
// recorded road (--audio-capture mixes each frame's sound in step with game time): each coin,
// stage chime and the fanfare starts within two frames of the event the game traced, nothing
// clips, muting is silence, the settings' switches hold from one run to the next, and bad sound
// data gets one clear message (or, for --check, a refusal).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "feel/feel_settings.h"
#include "feel/settings_panel.h"
#include "platform/audio/wav_file.h"
#include "platform/storage/key_value_store.h"
#include "support/command.h"
#include "support/onsets.h"
#include "support/playthrough.h"
#include "support/temp_dir.h"

namespace {

const std::string kSource = KELDRON_SOURCE_DIR;
constexpr int kSamplesPerFrame = 48000 / 60;  // the replay's frames are 1/60 s

// A table of one event playing one shipped sound, written beside a copy of that sound.
std::string OneEventTable(const test::TempDir& dir, const std::string& event, const std::string& sound) {
  std::filesystem::copy_file(kSource + "/assets/sounds/" + sound + ".wav", dir.Path(sound + ".wav"),
                             std::filesystem::copy_options::overwrite_existing);
  const std::string path = dir.Path(event + ".json");
  std::ofstream(path) << "{\"events\": {\"" << event << "\": {\"sound\": \"" << sound << "\"}}}";
  return path;
}

struct Played {
  int status = -1;
  std::string output;
  std::vector<int16_t> samples;  // the capture, one channel
  std::string save;
};

// The road played headless from its recording, its sound captured and its sound events traced.
Played Play(const test::TempDir& dir, const std::string& name, const std::vector<std::string>& extra,
         const std::string& replay = kSource + "/" + test::kPlaythroughReplay) {
  Played r;
  r.save = dir.Path(name + ".db");
  const std::string wav = dir.Path(name + ".wav");
  std::vector<std::string> args = {KELDRON_BINARY, "--headless", "--scene", kSource + "/" + test::kPlaythroughLevel,
                                   "--replay", replay, "--save", r.save, "--audio-capture", wav, "--sound-trace"};
  args.insert(args.end(), extra.begin(), extra.end());
  r.status = test::RunProgram(args, r.output);
  kel::SoundClip clip;
  std::string error;
  EXPECT_TRUE(kel::LoadWavFile(wav, clip, error)) << error << "\n" << r.output;
  EXPECT_EQ(clip.rate, 48000);
  for (const float s : clip.samples) r.samples.push_back(static_cast<int16_t>(std::lround(s * 32768.0f)));
  std::filesystem::remove(wav);
  return r;
}

// The frames the run traced `event` at (once per frame), from "sound EVENT at frame N".
std::vector<int64_t> Traced(const std::string& output, const std::string& event) {
  std::vector<int64_t> frames;
  const std::regex line("sound " + event + " at frame ([0-9]+)\n");
  for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it) {
    const int64_t f = std::stoll((*it)[1]);
    if (frames.empty() || frames.back() != f) frames.push_back(f);
  }
  return frames;
}

// Each traced event has its onset within two frames, and there is no other onset. Events closer
// together than the sound lasts sound as one.
void ExpectHeardAsTraced(const Played& run, const std::string& event, const std::string& sound) {
  kel::SoundClip clip;
  std::string error;
  ASSERT_TRUE(kel::LoadWavFile(kSource + "/assets/sounds/" + sound + ".wav", clip, error)) << error;
  const int64_t length = static_cast<int64_t>(clip.Seconds() * 48000.0) + 1;
  std::vector<int64_t> expected;
  for (const int64_t f : Traced(run.output, event)) {
    if (expected.empty() || f * kSamplesPerFrame - expected.back() > length + 480) expected.push_back(f * kSamplesPerFrame);
  }
  const std::vector<int64_t> heard = test::Onsets(run.samples, 240);
  ASSERT_FALSE(expected.empty()) << event << " never happened";
  ASSERT_EQ(heard.size(), expected.size()) << event;
  for (size_t i = 0; i < heard.size(); ++i) {
    EXPECT_LE(std::abs(heard[i] - expected[i]), 2 * kSamplesPerFrame)
        << event << " " << i << ": heard at sample " << heard[i] << ", traced at frame " << expected[i] / kSamplesPerFrame;
  }
}

TEST(SoundRun, EachCoinChimeAndTheFanfareIsHeardWithinTwoFramesOfItsEventAndNothingClips) {
  test::TempDir dir;
  struct Case {
    std::string event, sound;
    std::vector<std::string> extra;
  };
  std::vector<Case> cases = {{"coin_picked_up", "coin", {"--frames", "16000"}},
                             {"stage_done", "chime", {"--frames", "16000"}},
                             {"win", "win", {}}};
  std::vector<Played> runs(cases.size() + 2);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < cases.size(); ++i) {
    std::vector<std::string> extra = cases[i].extra;
    extra.insert(extra.end(), {"--sounds", OneEventTable(dir, cases[i].event, cases[i].sound)});
    threads.emplace_back([&, i, extra] { runs[i] = Play(dir, cases[i].event, extra); });
  }
  // The whole table, the whole road; and the same muted.
  threads.emplace_back([&] { runs[cases.size()] = Play(dir, "all", {"--digest"}); });
  threads.emplace_back([&] { runs[cases.size() + 1] = Play(dir, "muted", {"--mute", "--frames", "6000"}); });
  for (std::thread& t : threads) t.join();

  for (size_t i = 0; i < cases.size(); ++i) {
    ASSERT_EQ(runs[i].status, 0) << runs[i].output;
    ExpectHeardAsTraced(runs[i], cases[i].event, cases[i].sound);
  }
  const Played& all = runs[cases.size()];
  ASSERT_EQ(all.status, 0) << all.output;
  EXPECT_NE(all.output.find("keldron: digest 75b54161cdb77b05 at win (frame 25683)"), std::string::npos)
      << "the sound of a run changes nothing the game keeps";
  EXPECT_GT(test::Peak(all.samples), 10000);
  EXPECT_LT(test::Peak(all.samples), 32767) << "every sound of the road at once stays below full scale";
  const Played& muted = runs[cases.size() + 1];
  ASSERT_EQ(muted.status, 0) << muted.output;
  EXPECT_EQ(muted.samples.size(), 6000u * kSamplesPerFrame);
  EXPECT_EQ(test::Peak(muted.samples), 0) << "--mute is silence";
  EXPECT_FALSE(Traced(muted.output, "coin_picked_up").empty()) << "the events still happen";
}

TEST(SoundRun, TheSettingsSwitchesAreSavedUnderTheirOwnKeysAndHoldAtTheNextStart) {
  test::TempDir dir;
  // Tap the gear, the sound row, the music row and Done.
  std::string segments = "{\"frames\": 10}";
  bool open = false;
  for (const SettingsPanel::Control c : {SettingsPanel::Control::gear, SettingsPanel::Control::sound,
                                         SettingsPanel::Control::music, SettingsPanel::Control::done}) {
    const kel::Vec2 at = SettingsPanel::RectOf(c, kel::Vec2(540.0f, 960.0f), open).Center();
    segments += ", {\"touch\": [" + std::to_string(at.x) + ", " + std::to_string(at.y) + "]}, {\"touch\": null}, {\"frames\": 5}";
    if (c == SettingsPanel::Control::gear) open = !open;
    if (c == SettingsPanel::Control::done) open = false;
  }
  const std::string taps = dir.Path("taps.json");
  std::ofstream(taps) << "{\"screen\": [540, 960], \"segments\": [" << segments << "]}";
  const Played first = Play(dir, "first", {}, taps);
  ASSERT_EQ(first.status, 0) << first.output;
  std::map<std::string, int32_t> saved;
  std::string why;
  ASSERT_TRUE(kel::KeyValueStore::ReadCommitted(first.save, saved, why)) << why;
  EXPECT_EQ(saved[FeelSettings::kSoundKey], 0);
  EXPECT_EQ(saved[FeelSettings::kMusicKey], 0);
  EXPECT_EQ(saved.count(FeelSettings::kVibrationKey) ? saved[FeelSettings::kVibrationKey] : 1, 1);

  // The next start on that save plays the road silent: coins are picked up and not heard.
  std::filesystem::copy_file(first.save, dir.Path("second.db"));
  const Played second = Play(dir, "second", {"--frames", "600"});
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_FALSE(Traced(second.output, "coin_picked_up").empty());
  EXPECT_EQ(test::Peak(second.samples), 0);
}

TEST(SoundRun, BadSoundDataGetsOneMessageNamingTheFileAndCheckRefusesATableTheGameCannotPlay) {
  test::TempDir dir;
  std::ofstream(dir.Path("coin.wav")) << "RIFF....WAVEjunk";
  std::ofstream(dir.Path("broken.json")) << "{\"events\": {\"coin_picked_up\": {\"sound\": \"coin\"}}}";
  std::ofstream(dir.Path("typo.json")) << "{\"events\": {\"coin_picked_up\": {\"sound\": \"coin\", \"gian\": 1}}}";
  std::ofstream(dir.Path("unknown.json"))
      << "{\"events\": {\"coin_pick\": {\"sound\": \"coin\"}, \"win\": {\"sound\": \"fanfare\"}}}";
  struct Case {
    std::string table, message;
  };
  for (const Case& c : {Case{"broken.json", "[warning] sound \"coin\" is left silent: " + dir.Path("coin.wav") + ": no format chunk"},
                        Case{"typo.json", "[warning] the game runs silent: " + dir.Path("typo.json") +
                                              ": at /events/coin_picked_up/gian: unknown entry"}}) {
    std::string out;
    const int status = test::RunProgram({KELDRON_BINARY, "--headless", "--frames", "5", "--save", dir.Path(c.table + ".db"),
                                         "--sounds", dir.Path(c.table)},
                                        out);
    EXPECT_EQ(status, 0) << "the game still starts\n" << out;
    EXPECT_NE(out.find(c.message + "\n"), std::string::npos) << out;
  }
  std::string out;
  EXPECT_NE(test::RunProgram({KELDRON_BINARY, "--check", dir.Path("unknown.json")}, out), 0) << out;
  EXPECT_NE(out.find(dir.Path("unknown.json") +
                     ": at /events/coin_pick: \"coin_pick\" is not an event the game raises (docs/sound.md lists them)"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(dir.Path("unknown.json") + ": at /events/win/sound: sound \"fanfare\": " + dir.Path("fanfare.wav") +
                     ": cannot be opened"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(": at /events/coin_pick/sound: sound \"coin\": "), std::string::npos) << "the broken coin too\n" << out;
  EXPECT_EQ(test::RunProgram({KELDRON_BINARY, "--check", kSource + "/assets/sounds/sounds.json"}, out), 0) << out;
}

}  // namespace
