// The game's sound and feel in a real window: SDL's disk driver (SDL_AUDIODRIVER=disk) writes the
// sound card's stream to a file, in which every coin and stage chime of the recorded road can be
// counted against the run's trace, and which stays silent with sound and music switched off in
// the settings; the gear opens the settings panel, and a finished block is drawn without its
// dirt.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "feel/feel_settings.h"
#include "feel/settings_panel.h"
#include "game_run.h"
#include "virtual_display.h"
#include "platform/storage/key_value_store.h"
#include "support/onsets.h"
#include "support/playthrough.h"
#include "support/temp_dir.h"

namespace {

const std::string kSource = KELDRON_SOURCE_DIR;
const std::string kArtifacts = KELDRON_ARTIFACTS_DIR;

// The stream the disk driver wrote (16-bit stereo): its left channel.
std::vector<int16_t> ReadStream(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<int16_t> left;
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    left.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
  }
  return left;
}

// Plays the recorded road in a window for `frames` frames with the sound card's stream going to
// `stream`; returns the run's output.
std::string PlayWithDiskDriver(const test::TempDir& dir, const std::string& name, const std::string& save,
                               const std::string& stream, std::vector<std::string> extra) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", stream.c_str(), 1);
  std::vector<std::string> args = {"--scene", kSource + "/" + test::kPlaythroughLevel, "--replay",
                                   kSource + "/" + test::kPlaythroughReplay, "--save", save, "--sound-trace"};
  args.insert(args.end(), extra.begin(), extra.end());
  test::Game game(args, dir.Path(name + ".txt"));
  const int code = game.Wait(400);
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  EXPECT_EQ(code, 0) << game.Output();
  return game.Output();
}

TEST(Window, TheDiskDriverRecordsEveryCoinAndStageChimeAndSoundOffIsSilent) {
  KEL_REQUIRE_DISPLAY(false);
  std::filesystem::create_directories(kArtifacts);
  test::TempDir dir;
  // Coins and stage chimes only, so each event is one sound with silence around it.
  for (const char* sound : {"coin", "chime"}) {
    std::filesystem::copy_file(kSource + "/assets/sounds/" + sound + ".wav", dir.Path(std::string(sound) + ".wav"));
  }
  const std::string table = dir.Path("sounds.json");
  std::ofstream(table) << R"({"events": {"coin_picked_up": {"sound": "coin"}, "stage_done": {"sound": "chime"}}})";
  const std::string shot = kArtifacts + "/road_first_stage_done.png";
  const std::string out = PlayWithDiskDriver(dir, "heard", dir.Path("heard.db"), dir.Path("heard.raw"),
                                             {"--frames", "1000", "--sounds", table, "--screenshot", shot});
  ASSERT_NE(out.find("Writing to file"), std::string::npos) << "the disk driver played\n" << out;
  size_t traced = 0;
  const std::regex line("sound (coin_picked_up|stage_done) at frame [0-9]+\n");
  for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it) ++traced;
  ASSERT_EQ(traced, 6u) << "five pick-ups and the first stage within 1000 frames\n" << out;
  const std::vector<int16_t> heard = ReadStream(dir.Path("heard.raw"));
  EXPECT_EQ(test::Onsets(heard, 240).size(), traced);
  EXPECT_LT(test::Peak(heard), 32767);

  // The first stage is done at frame 955: by frame 1000 its block is drawn clean, while the
  // block behind it, still to paint, shows its dirt.
  test::Image img;
  ASSERT_TRUE(test::LoadPng(shot, img));
  EXPECT_LT(test::Spread(img, 145, 570, 235, 622), 20) << "the finished block is one even colour";
  EXPECT_GT(test::Spread(img, 158, 458, 245, 515), 80) << "the next block still has its dirt";

  // Sound and music switched off in an earlier game: the card gets silence.
  {
    kel::KeyValueStore store;
    ASSERT_TRUE(store.Open(dir.Path("off.db")));
    store.Set(FeelSettings::kSoundKey, 0);
    store.Set(FeelSettings::kMusicKey, 0);
    store.Close();
  }
  PlayWithDiskDriver(dir, "off", dir.Path("off.db"), dir.Path("off.raw"), {"--frames", "200"});
  const std::vector<int16_t> silent = ReadStream(dir.Path("off.raw"));
  EXPECT_GT(silent.size(), 4800u) << "the card played";
  EXPECT_EQ(test::Peak(silent), 0);
}

TEST(Window, TheGearOpensTheSettingsPanel) {
  KEL_REQUIRE_DISPLAY(false);
  std::filesystem::create_directories(kArtifacts);
  test::TempDir dir;
  const kel::Vec2 screen(540.0f, 960.0f);
  const kel::Rect gear = SettingsPanel::RectOf(SettingsPanel::Control::gear, screen, false);
  const std::string taps = dir.Path("taps.json");
  std::ofstream(taps) << "{\"screen\": [540, 960], \"segments\": [{\"frames\": 30}, {\"touch\": [" << gear.Center().x
                      << ", " << gear.Center().y << "]}, {\"touch\": null}, {\"frames\": 20}]}";
  const std::string shot = kArtifacts + "/settings_panel.png";
  std::filesystem::remove(shot);
  test::Game game({"--scene", kSource + "/" + test::kPlaythroughLevel, "--replay", taps, "--save", dir.Path("s.db"),
                   "--screenshot", shot},
                  dir.Path("out.txt"));
  ASSERT_EQ(game.Wait(120), 0) << game.Output();
  test::Image img;
  ASSERT_TRUE(test::LoadPng(shot, img));
  // Screen rectangles are from the bottom left; the picture's rows from the top.
  const auto top = [&](const kel::Rect& r) { return static_cast<int>(screen.y - r.y - r.height); };
  const int cream[3] = {255, 248, 231}, white[3] = {255, 255, 255};
  const kel::Vec2 g = gear.Center();
  const int gx = static_cast<int>(g.x), gy = static_cast<int>(screen.y - g.y);
  const int ring = static_cast<int>(gear.width * 0.16f);  // the cog's body, between its hole and its teeth
  EXPECT_LT(test::Distance(img, gx + ring - 1, gy - 1, gx + ring + 1, gy + 1, white), 12) << "the gear's white cog";
  EXPECT_GT(test::Distance(img, gx - 1, gy - 1, gx + 1, gy + 1, white), 100) << "and its hole";
  for (const SettingsPanel::Control c : {SettingsPanel::Control::sound, SettingsPanel::Control::music,
                                         SettingsPanel::Control::vibration}) {
    const kel::Rect row = SettingsPanel::RectOf(c, screen, true);
    EXPECT_GT(test::Spread(img, static_cast<int>(row.x), top(row), static_cast<int>(row.x + row.width),
                           top(row) + static_cast<int>(row.height)),
              100)
        << "a row shows its name and its switch";
  }
  // The card's margin, left of its rows.
  const kel::Rect sound = SettingsPanel::RectOf(SettingsPanel::Control::sound, screen, true);
  const int mx = static_cast<int>(sound.x) - 14;
  EXPECT_LT(test::Distance(img, mx, top(sound), mx + 10, top(sound) + 40, cream), 12) << "the card";
}

}  // namespace
