// The sound facility: the mixer's voices, gains, pitches and limiter, WAV files, the sound table
// and how the cues apply it (limits, streaks, loops, vibration), all without a sound card.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/haptics.h"
#include "platform/audio/limiter.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound_cues.h"
#include "platform/audio/sound_table.h"
#include "platform/audio/wav_file.h"
#include "platform/scene/scene.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

// Works from raw samples up to game events: clips with predictable output go through the mixer and
// limiter, WAV bytes built in memory go through the parser, JSON text becomes a sound table, and a
// whole scene then turns raised events into voices. The helpers reduce mixed stereo blocks to one
// channel of 16-bit samples that can be counted and measured. The cue tests share a rig that
// writes its sounds to a temporary folder, captures the output and moves scene and audio on by the
// same time step. Sound is pulled by Mix or AdvanceFrame, so a test starts its voices first and
// then asks for frames.
constexpr int kRate = 48000;

// A flat signal keeps the same level at every pitch, since blending equal samples changes nothing.
// Gain can then be read from the height of the output and duration from the number of samples at
// that height.
kel::SoundClip Constant(const std::string& name, float value, int samples, int rate = kRate) {
  kel::SoundClip c;
  c.name = name;
  c.rate = rate;
  c.samples.assign(static_cast<size_t>(samples), value);
  return c;
}

kel::SoundClip Square(const std::string& name, float freq, float seconds) {
  kel::SoundClip c;
  c.name = name;
  c.rate = kRate;
  const int n = static_cast<int>(seconds * kRate);
  // The fractional part is the position within the period. At 440 Hz a period is about 109
  // samples, so i = 54 gives 0.495 and +1, while i = 55 gives 0.504 and -1.
  for (int i = 0; i < n; ++i) c.samples.push_back(std::fmod(i * freq / kRate, 1.0f) < 0.5f ? 1.0f : -1.0f);
  return c;
}

// The left channel of `frames` mixed frames.
std::vector<int16_t> Mix(kel::Mixer& mixer, int frames) {
  // Samples are interleaved, left then right. The loop below reads them at i * 2 and i * 2 + 1, so
  // it relies on kChannels being 2.
  std::vector<int16_t> out(static_cast<size_t>(frames) * kel::Mixer::kChannels);
  mixer.Mix(out.data(), frames);
  std::vector<int16_t> left;
  for (int i = 0; i < frames; ++i) {
    EXPECT_EQ(out[static_cast<size_t>(i) * 2], out[static_cast<size_t>(i) * 2 + 1]) << "both channels carry the mix";
    left.push_back(out[static_cast<size_t>(i) * 2]);
  }
  return left;
}

// Each sample is widened to int before abs, because -32768 has no positive counterpart in 16 bits.
// No samples at all give 0.
int Peak(const std::vector<int16_t>& s) {
  int p = 0;
  for (const int16_t v : s) p = std::max(p, std::abs(static_cast<int>(v)));
  return p;
}

// Pitch sets how fast the clip is read, so 480 samples last 240 frames at pitch 2 and 960 at pitch
// 0.5. Mixing 2000 frames outlasts the longest case, which lets the same run show that the voice
// is freed at the end of its clip.
TEST(Mixer, AVoicePlaysItsClipAtItsGainAndPitchThenFrees) {
  const kel::SoundClip clip = Constant("c", 0.5f, 480);
  struct Case {
    float gain, pitch;
    int frames;  // the clip's 480 samples last this long at that pitch
  };
  for (const Case c : {Case{0.5f, 1.0f, 480}, Case{0.5f, 2.0f, 240}, Case{1.0f, 0.5f, 960}}) {
    kel::Mixer mixer(kRate);
    const kel::VoiceId voice = mixer.Play(clip, c.gain, c.pitch, false, kel::AudioBus::effects);
    ASSERT_TRUE(voice);
    const std::vector<int16_t> out = Mix(mixer, 2000);
    // A clip at 0.5 with gain 0.5 gives 8191.75, rounded to 8192; with gain 1 it gives 16384. The
    // count below accepts two steps either way for rounding inside the mixer.
    const int level = static_cast<int>(std::lround(0.5f * c.gain * 32767.0f));
    const int at_level = static_cast<int>(std::count_if(out.begin(), out.end(), [&](int16_t v) { return std::abs(v - level) <= 2; }));
    EXPECT_NEAR(at_level, c.frames, 2) << "gain " << c.gain << " pitch " << c.pitch;
    EXPECT_FALSE(mixer.Playing(voice));
    EXPECT_EQ(mixer.ActiveVoices(), 0);
  }
  kel::Mixer mixer(kRate);
  // Refusal shows as a handle that converts to false. A pitch of zero would never move through the
  // clip, so such a voice could not end.
  EXPECT_FALSE(mixer.Play(kel::SoundClip{}, 1.0f, 1.0f, false, kel::AudioBus::effects)) << "an empty clip";
  EXPECT_FALSE(mixer.Play(clip, 1.0f, 0.0f, false, kel::AudioBus::effects)) << "no pitch";
}

// The upper bound alone would also pass if the limiter turned everything down to a whisper. The
// lower bound of 0.85 closes that gap: the result has to lie between 27851 and the hard ceiling.
TEST(Mixer, EveryVoiceAtFullScaleAtOnceStaysBelowFullScale) {
  const kel::SoundClip loud = Square("loud", 440.0f, 0.5f);
  kel::Mixer mixer(kRate);
  // All voices start on the high half of their wave, so the first samples add up to kVoices times
  // full scale. Pitches one percent apart then pull the waves out of step, and the limiter meets
  // many different sums.
  for (int i = 0; i < kel::Mixer::kVoices; ++i) ASSERT_TRUE(mixer.Play(loud, 1.0f, 1.0f + 0.01f * i, false, kel::AudioBus::effects));
  const std::vector<int16_t> out = Mix(mixer, kRate / 2);
  const int peak = Peak(out);
  EXPECT_LE(peak, static_cast<int>(kel::Limiter::kHardCeiling * 32767.0f));
  EXPECT_GE(peak, static_cast<int>(0.85f * 32767.0f)) << "held to its ceiling, not squashed far below";
}

// No frames are mixed here, so no voice can run out by itself and each change comes from Play.
// Four loops and the one-shots fill all kVoices places exactly; the test needs at least six places
// because it looks at shots[1].
TEST(Mixer, TheOldestOneShotMakesWayAndLoopsCarryOn) {
  const kel::SoundClip clip = Constant("c", 0.01f, kRate);
  kel::Mixer mixer(kRate);
  std::vector<kel::VoiceId> loops, shots;
  for (int i = 0; i < 4; ++i) loops.push_back(mixer.Play(clip, 1.0f, 1.0f, true, kel::AudioBus::music));
  for (int i = 4; i < kel::Mixer::kVoices; ++i) shots.push_back(mixer.Play(clip, 1.0f, 1.0f, false, kel::AudioBus::effects));
  const kel::VoiceId newest = mixer.Play(clip, 1.0f, 1.0f, false, kel::AudioBus::effects);
  ASSERT_TRUE(newest);
  // A handle has to stand for one playing of a sound, not for a place in the mixer. The replaced
  // one-shot must read as finished even though the number of active voices is still at its
  // maximum.
  EXPECT_FALSE(mixer.Playing(shots.front())) << "the oldest one-shot gave way";
  EXPECT_TRUE(mixer.Playing(shots[1]));
  for (const kel::VoiceId v : loops) EXPECT_TRUE(mixer.Playing(v));
  EXPECT_EQ(mixer.ActiveVoices(), kel::Mixer::kVoices);
  mixer.SetGain(shots.front(), 0.0f);  // a stale handle changes nothing
  EXPECT_TRUE(mixer.Playing(newest));
}

// Stop and a bus gain of zero have to sound alike but end differently: a stopped voice is freed,
// while a voice on a silent bus goes on playing unheard, so it is still there if the bus is turned
// up again.
TEST(Mixer, StoppingAndSwitchingABusOffFadeOutWithoutAClick) {
  const kel::SoundClip clip = Constant("c", 0.5f, 1000);
  for (const bool stop : {true, false}) {
    kel::Mixer mixer(kRate);
    const kel::VoiceId voice = mixer.Play(clip, 1.0f, 1.0f, true, kel::AudioBus::music);
    // Brings the loop to its steady level of about 16384 before it is silenced. Without this the
    // measured block could hold the start of the sound as well as its end.
    Mix(mixer, 1000);
    if (stop) mixer.Stop(voice);
    else mixer.SetBusGain(kel::AudioBus::music, 0.0f);
    const std::vector<int16_t> out = Mix(mixer, 2400);
    int largest_step = 0;
    for (size_t i = 1; i < out.size(); ++i) largest_step = std::max(largest_step, std::abs(out[i] - out[i - 1]));
    // A sudden cut would be one step of about 16384. Keeping every step under 2000 means the fall
    // has to be spread over at least nine samples.
    EXPECT_LT(largest_step, 2000) << (stop ? "stop" : "bus off");
    // The block is 2400 frames, which is 50 ms at 48 kHz, so the last sample tells whether the
    // fade was over by then.
    EXPECT_EQ(out.back(), 0) << "silent within 50 ms";
    EXPECT_EQ(mixer.Playing(voice), !stop) << "a silent bus keeps its voices";
  }
}

TEST(Mixer, TheCaptureHearsEveryBlockAsMixed) {
  kel::Mixer mixer(kRate);
  const kel::SoundClip clip = Constant("c", 0.25f, 3000);
  mixer.Play(clip, 1.0f, 1.0f, false, kel::AudioBus::effects);
  std::vector<int16_t> heard;
  // The capture receives a frame count, and each frame is two samples, hence frames * 2. It is set
  // before Mix, so it gets the block from its first frame.
  mixer.SetCapture([&](const int16_t* s, int frames) { heard.insert(heard.end(), s, s + frames * 2); });
  std::vector<int16_t> out(1000 * 2);
  mixer.Mix(out.data(), 1000);
  EXPECT_EQ(heard, out);
  // Frames are counted here, not samples: 1000, although the buffer holds 2000 values.
  EXPECT_EQ(mixer.FramesMixed(), 1000);
}

TEST(Limiter, BringsAPeakUnderTheCeilingBeforeItArrives) {
  kel::Limiter limiter(kRate);
  std::vector<float> s(4000, 0.2f);
  // The level jumps from 0.2 to 3.0 between two neighbouring samples. A limiter that reacted only
  // once the loud part had arrived would let its first samples through above the ceiling.
  for (size_t i = 2000; i < s.size(); ++i) s[i] = 3.0f;  // far too loud, at once
  limiter.Process(s.data(), static_cast<int>(s.size()));
  float loudest = 0.0f;
  for (const float v : s) loudest = std::max(loudest, std::fabs(v));
  EXPECT_LE(loudest, kel::Limiter::kCeiling * 1.01f) << "the look-ahead lowered the gain in time";
  // Sample 1000 lies well ahead of the jump at 2000, so it shows that the gain is still exactly
  // one there and is not lowered too early.
  EXPECT_NEAR(s[1000], 0.2f, 1e-6f) << "quiet sound passes untouched";
  EXPECT_NEAR(s.back(), kel::Limiter::kCeiling, 0.01f);
}

// WAV files ----------------------------------------------------------------------------------

std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::vector<uint8_t>& data) {
  // Builds a file with the plain 44-byte header: RIFF, a 16-byte format chunk, then the data.
  // Numbers are pushed byte by byte, lowest first, as the format demands, so the result does not
  // depend on the byte order of the machine. Nothing is checked, which lets the refusal cases pass
  // in unsupported values.
  std::vector<uint8_t> b;
  const auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i))); };
  const auto u16 = [&](uint16_t v) { b.push_back(static_cast<uint8_t>(v)); b.push_back(static_cast<uint8_t>(v >> 8)); };
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data chunk's header make 36. Four bytes of sound give 40.
  u32(static_cast<uint32_t>(36 + data.size()));
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16);
  u16(format);
  u16(channels);
  u32(rate);
  u32(rate * channels * bits / 8);
  // The size of one frame in bytes: 4 for 16-bit stereo, 1 for 8-bit mono.
  u16(static_cast<uint16_t>(channels * bits / 8));
  u16(bits);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  u32(static_cast<uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST(WavFile, ReadsWhatItWritesAndAveragesTwoChannels) {
  test::TempDir dir;
  const std::vector<int16_t> samples = {0, 16384, -16384, 32767, -32768};
  std::string error;
  ASSERT_TRUE(kel::WriteWavFile(dir.Path("a.wav"), samples.data(), samples.size(), 1, 22050, error)) << error;
  kel::SoundClip clip;
  ASSERT_TRUE(kel::LoadWavFile(dir.Path("a.wav"), clip, error)) << error;
  EXPECT_EQ(clip.rate, 22050);
  ASSERT_EQ(clip.samples.size(), samples.size());
  // Dividing by 32768 maps -32768 to exactly -1, while 32767 stays just below 1.
  for (size_t i = 0; i < samples.size(); ++i) EXPECT_FLOAT_EQ(clip.samples[i], samples[i] / 32768.0f);

  // Stereo 16-bit frames (left, right) and 8-bit mono.
  const std::vector<uint8_t> stereo = Wav(1, 2, 8000, 16, {0x00, 0x40, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x40});
  // The clip still holds the five samples read above, so parsing has to replace them, not add to
  // them.
  ASSERT_TRUE(kel::ParseWav(stereo.data(), stereo.size(), "s.wav", clip, error)) << error;
  // 0x4000 is 0.5 and 0xC000 is -0.5. The first frame averages 0.5 and 0 to 0.25, the second -0.5
  // and 0.5 to 0.
  EXPECT_EQ(clip.samples, (std::vector<float>{0.25f, 0.0f}));
  const std::vector<uint8_t> eight = Wav(1, 1, 8000, 8, {128, 255, 0});
  ASSERT_TRUE(kel::ParseWav(eight.data(), eight.size(), "e.wav", clip, error)) << error;
  // 8-bit samples are unsigned with silence at 128, so 255 becomes (255 - 128) / 128 and 0 becomes
  // -1.
  EXPECT_EQ(clip.samples, (std::vector<float>{0.0f, 127.0f / 128.0f, -1.0f}));
}

TEST(WavFile, RefusesABrokenFileWithOneLineNamingIt) {
  const std::vector<uint8_t> good = Wav(1, 1, 22050, 16, {1, 0, 2, 0});
  std::vector<uint8_t> data_first = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 2, 0, 0, 0, 1, 0};
  // Two bytes are cut from the end, but the data chunk's header still promises four.
  std::vector<uint8_t> truncated(good.begin(), good.end() - 2);
  struct Case {
    std::vector<uint8_t> bytes;
    const char* message;
  };
  // Messages are compared whole, so a change of wording has to be made here too. The format 3 case
  // also has 32-bit samples, which are not read either; it therefore fixes that the format is
  // reported before the sample size.
  const Case cases[] = {
      {{'h', 'e', 'l', 'l', 'o'}, "bad.wav: not a WAV file (no RIFF WAVE header)"},
      {truncated, "bad.wav: the \"data\" chunk runs past the end of the file"},
      {Wav(3, 1, 22050, 32, {0, 0, 0, 0}), "bad.wav: not integer PCM (format 3); write 16-bit PCM"},
      {Wav(1, 3, 22050, 16, {0, 0, 0, 0, 0, 0}), "bad.wav: 3 channels; one or two are read"},
      {Wav(1, 1, 22050, 24, {0, 0, 0}), "bad.wav: 24-bit samples; 8 or 16 bits are read"},
      {Wav(1, 1, 100, 16, {0, 0}), "bad.wav: a sample rate of 100 Hz"},
      {Wav(1, 1, 22050, 16, {}), "bad.wav: no samples"},
      {data_first, "bad.wav: the data chunk comes before the format chunk"},
  };
  for (const Case& c : cases) {
    kel::SoundClip clip;
    std::string error;
    EXPECT_FALSE(kel::ParseWav(c.bytes.data(), c.bytes.size(), "bad.wav", clip, error)) << c.message;
    EXPECT_EQ(error, c.message);
  }
  kel::SoundClip clip;
  std::string error;
  EXPECT_FALSE(kel::LoadWavFile("/nonexistent/x.wav", clip, error));
  EXPECT_EQ(error, "/nonexistent/x.wav: cannot be opened");
}

// The sound table -----------------------------------------------------------------------------

TEST(SoundTable, ReadsEveryEntryAndNamesItsSounds) {
  kel::SoundTable t;
  kel::LoadError error;
  ASSERT_TRUE(kel::SoundTable::Parse(R"({"music": {"sound": "calm", "gain": 0.3},
    "events": {"coin": {"sound": "ding", "gain": 0.8, "pitch": [0.9, 1.1], "min_interval": 0.05, "max_voices": 3,
                        "streak": {"step": 0.1, "max": 1.5, "within": 0.5}, "vibrate": 40},
               "paint": {"sound": "scrape", "loop": true, "full": 200, "pitch": 1.2, "bus": "music"},
               "again": {"sound": "ding"}}})", "t.json", t, error)) << error.ToString();
  ASSERT_EQ(t.cues.size(), 3u);
  // Finds the coin cue whether the table keeps the order of the text, where it comes first, or
  // sorts by name, where it follows "again".
  const kel::SoundCue& coin = t.cues[1].event == "coin" ? t.cues[1] : t.cues[0];
  EXPECT_EQ(coin.sound, "ding");
  EXPECT_FLOAT_EQ(coin.pitch_min, 0.9f);
  EXPECT_FLOAT_EQ(coin.pitch_max, 1.1f);
  EXPECT_EQ(coin.max_voices, 3);
  EXPECT_FLOAT_EQ(coin.streak_max, 1.5f);
  EXPECT_EQ(coin.vibrate_ms, 40);
  // The cue remembers its place in the file so that a problem found after parsing, as in Check,
  // can still point to it.
  EXPECT_EQ(coin.pointer, "/events/coin");
  EXPECT_EQ(t.music, "calm");
  EXPECT_FLOAT_EQ(t.music_gain, 0.3f);
  // The music's sound is part of the list, and "ding" appears once although two events use it.
  EXPECT_EQ(t.SoundNames(), (std::vector<std::string>{"calm", "ding", "scrape"}));
}

TEST(SoundTable, RefusesWhatItDoesNotKnowAndValuesOfTheWrongKind) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Unknown entries are errors, so a slip such as "gian" cannot quietly leave the gain at its
  // default. Places are JSON pointers, in which a slash inside a key is written ~1: the event
  // "a/b" appears as a~1b.
  const Case cases[] = {
      {"[1]", "t.json: at /: must be an object"},
      {"{\"sounds\": {}}", "t.json: at /sounds: unknown entry"},
      {"{\"events\": {\"coin\": {\"sound\": \"ding\", \"gian\": 1}}}", "t.json: at /events/coin/gian: unknown entry"},
      {"{\"events\": {\"coin\": {\"gain\": 1}}}", "t.json: at /events/coin: needs a \"sound\""},
      {"{\"events\": {\"coin\": {\"sound\": \"../x\"}}}",
       "t.json: at /events/coin/sound: \"../x\" must be a plain name, without a folder or a leading dot"},
      {"{\"events\": {\"coin\": {\"sound\": \"d\", \"gain\": 9}}}", "t.json: at /events/coin/gain: must be a number from 0 to 4"},
      {"{\"events\": {\"coin\": {\"sound\": \"d\", \"pitch\": [1]}}}", "t.json: at /events/coin/pitch: must be a number or [lowest, highest]"},
      {"{\"events\": {\"coin\": {\"sound\": \"d\", \"loop\": 1}}}", "t.json: at /events/coin/loop: must be true or false"},
      {"{\"events\": {\"coin\": {\"sound\": \"d\", \"bus\": \"voice\"}}}", "t.json: at /events/coin/bus: must be \"effects\" or \"music\""},
      {"{\"events\": {\"a/b\": {\"sound\": \"d\", \"full\": 0}}}", "t.json: at /events/a~1b/full: must be a number from 1e-06 to 1e+09"},
      {"{\"music\": {\"gain\": 1}}", "t.json: at /music: needs a \"sound\""},
  };
  for (const Case& c : cases) {
    kel::SoundTable t;
    kel::LoadError error;
    EXPECT_FALSE(kel::SoundTable::Parse(c.text, "t.json", t, error)) << c.text;
    EXPECT_EQ(error.ToString(), c.message) << c.text;
  }
  kel::SoundTable t;
  kel::LoadError error;
  EXPECT_FALSE(kel::SoundTable::Parse("{", "t.json", t, error));
  // Searching backwards from position 0 is a test for how the text begins. What follows, the
  // details of the parse error, is left open.
  EXPECT_EQ(error.ToString().rfind("t.json: at /: not JSON", 0), 0u) << error.ToString();
}

TEST(SoundTable, CheckFindsEventsTheGameDoesNotRaiseAndSoundsWithoutAReadableFile) {
  test::TempDir dir;
  const std::vector<int16_t> one = {100, 200};
  std::string error;
  ASSERT_TRUE(kel::WriteWavFile(dir.Path("ding.wav"), one.data(), one.size(), 1, 22050, error));
  // The temporary stream closes at the end of this statement, so the text is on disk before Check
  // reads it.
  std::ofstream(dir.Path("broken.wav")) << "not a sound";
  kel::SoundTable t;
  kel::LoadError table_error;
  ASSERT_TRUE(kel::SoundTable::Parse(R"({"events": {"coin": {"sound": "ding"}, "coins": {"sound": "ding"},
      "win": {"sound": "fanfare"}, "click": {"sound": "broken"}}})", "t.json", t, table_error)) << table_error.ToString();
  std::vector<std::string> found;
  // Check reports all problems in one go instead of stopping at the first. They are sorted below
  // so that the test does not depend on the order in which they are found.
  for (const kel::LoadError& p : t.Check({"coin", "win", "click"}, dir.path())) found.push_back(p.ToString());
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{
                       "t.json: at /events/click/sound: sound \"broken\": " + dir.Path("broken.wav") + ": not a WAV file (no RIFF WAVE header)",
                       "t.json: at /events/coins: \"coins\" is not an event the game raises (docs/sound.md lists them)",
                       "t.json: at /events/win/sound: sound \"fanfare\": " + dir.Path("fanfare.wav") + ": cannot be opened",
                   }));
}

// Cues: the table applied --------------------------------------------------------------------

// A scene whose sound is captured, with the table's sounds written beside it.
struct CueRig {
  // Members are set up in this order and torn down in reverse: the scene has to exist before the
  // references taken from it, and the folder with the sounds outlives the scene.
  test::TempDir dir;
  kel::Scene scene;
  kel::Audio& audio = scene.System<kel::Audio>();
  kel::SoundCues& cues = scene.System<kel::SoundCues>();
  kel::Haptics& haptics = scene.System<kel::Haptics>();
  std::vector<int16_t> heard;

  explicit CueRig(const std::string& table_text) {
    const std::vector<int16_t> blip(2400, 8000);  // 50 ms at 48 kHz
    std::string error;
    for (const char* name : {"blip", "hum"}) EXPECT_TRUE(kel::WriteWavFile(dir.Path(std::string(name) + ".wav"), blip.data(), blip.size(), 1, kRate, error));
    kel::SoundTable table;
    kel::LoadError table_error;
    EXPECT_TRUE(kel::SoundTable::Parse(table_text, "t.json", table, table_error)) << table_error.ToString();
    // Play starts nothing while there is no output, so the capture has to begin before any cue is
    // raised.
    audio.StartCapture();
    // The callback keeps a pointer to this rig, so the rig must stay where it was built. Only the
    // left channel is stored, one value a frame.
    audio.SetCapture([this](const int16_t* s, int frames) {
      for (int i = 0; i < frames; ++i) heard.push_back(s[i * 2]);
    });
    cues.Use(table, dir.path());
  }
  // The scene goes first, so what it changes is heard in the same frame's sound. One step of 1/60
  // s adds 800 samples to `heard`.
  void Frame(float dt = 1.0f / 60.0f) {
    scene.Frame(dt);
    audio.AdvanceFrame(dt);
  }
};

TEST(SoundCues, AStartTooSoonIsHeldBackAndTheMostVoicesGiveWayOldestFirst) {
  CueRig r(R"({"events": {"tick": {"sound": "blip", "min_interval": 0.1, "max_voices": 2}}})");
  // No time passes between these raises, so all but the first fall inside the 0.1 s interval.
  for (int i = 0; i < 40; ++i) r.cues.Raise("tick");  // forty in one frame
  r.Frame();
  EXPECT_EQ(r.cues.CountsOf("tick").raised, 40);
  EXPECT_EQ(r.cues.CountsOf("tick").played, 1);
  for (int frame = 0; frame < 60; ++frame) {  // one a frame for a second: one start every 0.1 s
    r.cues.Raise("tick");
    r.Frame();
  }
  // One start came before the loop. In the loop, 0.1 s is six frames, which gives ten more in
  // sixty frames; the tolerance covers a start that rounding moves to the next frame.
  EXPECT_NEAR(r.cues.CountsOf("tick").played, 11, 1);
  EXPECT_LE(r.audio.GetMixer().ActiveVoices(), 2);
}

TEST(SoundCues, AQuickStreakRaisesThePitchUpToItsHighestAndAPauseResetsIt) {
  CueRig r(R"({"events": {"coin": {"sound": "blip", "streak": {"step": 0.1, "max": 1.25, "within": 0.5}}}})");
  std::vector<float> pitches;
  for (int i = 0; i < 4; ++i) {
    r.cues.Raise("coin");
    // Read straight after Raise, before any frame runs: the pitch is settled at the moment of the
    // raise.
    pitches.push_back(r.cues.CountsOf("coin").pitch);
    for (int f = 0; f < 6; ++f) r.Frame();  // 0.1 s apart
  }
  // With the six frames already run, 1.1 s go by, more than the 0.5 s within which a streak holds.
  for (int f = 0; f < 60; ++f) r.Frame();
  r.cues.Raise("coin");
  pitches.push_back(r.cues.CountsOf("coin").pitch);
  ASSERT_EQ(pitches.size(), 5u);
  EXPECT_FLOAT_EQ(pitches[0], 1.0f);
  EXPECT_FLOAT_EQ(pitches[1], 1.1f);
  EXPECT_FLOAT_EQ(pitches[2], 1.2f);
  // A third step would reach 1.3, so the maximum of 1.25 applies.
  EXPECT_FLOAT_EQ(pitches[3], 1.25f);
  EXPECT_FLOAT_EQ(pitches[4], 1.0f);
}

TEST(SoundCues, ALoopSoundsWhileItsEventIsRaisedAtALevelThatFollowsTheAmount) {
  CueRig r(R"({"events": {"paint": {"sound": "hum", "loop": true, "full": 60, "gain": 1.0}}})");
  for (int f = 0; f < 30; ++f) {
    r.cues.Raise("paint", 0.5f);  // half of full: 30 a second
    r.Frame();
  }
  EXPECT_EQ(r.cues.CountsOf("paint").played, 1) << "one loop, however many raises";
  EXPECT_EQ(r.audio.GetMixer().ActiveVoices(), 1);
  // The last 800 samples are the final frame, half a second after the loop began, when its level
  // has had time to settle. Half of 8000 is expected, give or take 640.
  const int half = Peak(std::vector<int16_t>(r.heard.end() - 800, r.heard.end()));
  EXPECT_NEAR(half, 8000 * 0.5, 8000 * 0.08) << "the level follows the amount";
  for (int f = 0; f < 120; ++f) r.Frame();  // nothing raised: it fades and stops
  EXPECT_EQ(r.audio.GetMixer().ActiveVoices(), 0);
  EXPECT_EQ(r.heard.back(), 0);
}

TEST(SoundCues, VibratesWhereTheTableSaysWhileVibrationIsOnAndLeavesTheScenesRandomAlone) {
  CueRig r(R"({"events": {"buy": {"sound": "blip", "vibrate": 40, "pitch": [0.5, 2.0]}}})");
  // A second new scene starts with the same random sequence. If the cue had drawn its pitch from
  // the first scene's source, the two numbers compared below would come from different positions
  // in it.
  kel::Scene untouched;
  r.cues.Raise("buy");
  r.Frame();
  EXPECT_EQ(r.haptics.PulseCount(), 1);
  r.haptics.SetEnabled(false);
  r.cues.Raise("buy");
  EXPECT_EQ(r.haptics.PulseCount(), 1);
  EXPECT_EQ(r.scene.Random().Range(0, 1000000), untouched.Random().Range(0, 1000000))
      << "the cues draw their pitches from their own source";
  r.cues.Raise("no such event");  // nothing, not even a count
  EXPECT_EQ(r.cues.CountsOf("no such event").raised, 0);
}

TEST(Audio, AMissingOrBrokenSoundIsOneWarningNamingItAndPlaysNothing) {
  test::TempDir dir;
  // Four bytes are too few for the header, so this start of a real file gets the same message as
  // plain text would.
  std::ofstream(dir.Path("broken.wav")) << "RIFF";
  kel::Scene scene;
  kel::Audio& audio = scene.System<kel::Audio>();
  test::LogCapture log;
  EXPECT_EQ(audio.LoadSounds({"gone", "broken"}, dir.path()), 0);
  const std::vector<std::string> warnings = log.Texts(kel::LogKind::warning);
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "sound \"gone\" is left silent: " + dir.Path("gone.wav") + ": cannot be opened",
                          "sound \"broken\" is left silent: " + dir.Path("broken.wav") + ": not a WAV file (no RIFF WAVE header)",
                      }));
  // Without an output Play refuses every sound, and the check below would then say nothing about
  // the missing file.
  audio.StartCapture();
  EXPECT_FALSE(audio.Play("gone"));
}

TEST(Audio, ACaptureMixesEachFrameInStepWithGameTimeAndMuteIsSilence) {
  for (const bool muted : {false, true}) {
    kel::Scene scene;
    kel::Audio& audio = scene.System<kel::Audio>();
    audio.AddSound(Constant("tone", 0.5f, kRate));
    EXPECT_FALSE(audio.Play("tone")) << "no output yet: nothing starts";
    audio.StartCapture();
    audio.SetMuted(muted);
    int64_t frames = 0;
    int peak = 0;
    audio.SetCapture([&](const int16_t* s, int n) {
      frames += n;
      for (int i = 0; i < n * 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    });
    // While muted, Play hands back an empty handle, but the capture still receives its frames, so
    // a silent recording is as long as one with sound.
    EXPECT_EQ(static_cast<bool>(audio.Play("tone")), !muted);
    // Each step is worth 800 frames, though 1/60 is not exact as a float. Sixty steps may
    // therefore be off by one frame in total, but errors must not build up beyond that.
    for (int i = 0; i < 60; ++i) audio.AdvanceFrame(1.0f / 60.0f);
    EXPECT_NEAR(frames, kRate, 1) << "one second of frames makes one second of sound";
    if (muted) EXPECT_EQ(peak, 0);
    else EXPECT_GT(peak, 10000);
  }
}

}  // namespace
