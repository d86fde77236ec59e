// The campaign in a real window on a virtual display: road 1 finished by the recorded playthrough
// (run undrawn up to its win with --fast-forward), the card of the win shot, "Next road" pressed,
// road 2 drawn in the same window and played a little by hand (xdotool); started again, the game
// opens on road 2 with what was earned there. On the virtual display the program starts
// (virtual_display.h). Its pictures stay in build/<preset>/artifacts.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "game_run.h"
#include "platform/storage/key_value_store.h"
#include "support/playthrough.h"
#include "support/temp_dir.h"
#include "virtual_display.h"
#include "x_window.h"

namespace {

const std::string kSource = KELDRON_SOURCE_DIR;
const std::string kArtifacts = KELDRON_ARTIFACTS_DIR;
constexpr int kWinFrame = 25683;  // of the recorded playthrough

// The playthrough, a right click (the screenshot key) on the card of the win, then "Next road".
std::string PlaythroughShotAndNextRoad(const test::TempDir& dir) {
  std::ifstream in(kSource + "/" + test::kPlaythroughReplay);
  nlohmann::json replay = nlohmann::json::parse(in);
  for (nlohmann::json segment : {nlohmann::json{{"frames", 20}}, nlohmann::json{{"buttons", {"right"}}},
                                 nlohmann::json{{"buttons", nlohmann::json::array()}, {"frames", 20}},
                                 nlohmann::json{{"press", "Road card/Next road"}}})
    replay["segments"].push_back(segment);
  const std::string path = dir.Path("next.json");
  std::ofstream(path) << replay.dump();
  return path;
}

// Waits up to `seconds` for `text` in the game's output.
bool WaitForOutput(const test::Game& game, const std::string& text, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (game.Output().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

std::map<std::string, int32_t> Saved(const std::string& save) {
  std::map<std::string, int32_t> values;
  std::string why;
  EXPECT_TRUE(kel::KeyValueStore::ReadCommitted(save, values, why)) << why;
  return values;
}

TEST(WindowCampaign, RoadOneWonNextRoadDrawsRoadTwoInTheSameWindowAndAStartAgainGoesOnThere) {
  KEL_REQUIRE_DISPLAY(true);
  std::filesystem::create_directories(kArtifacts);
  test::TempDir dir;
  const std::string save = dir.Path("save.db");
  const std::string road2_shot = kArtifacts + "/campaign_road2.png", again_shot = kArtifacts + "/campaign_again.png";
  const std::string card_shot = kArtifacts + "/campaign_card.png";
  for (const std::string& shot : {road2_shot, again_shot, card_shot}) std::filesystem::remove(shot);

  test::Game game({"--replay", PlaythroughShotAndNextRoad(dir), "--fast-forward", std::to_string(kWinFrame), "--save",
                   save, "--screenshot", road2_shot},
                  dir.Path("out.txt"), dir.path());
  ASSERT_TRUE(WaitForOutput(game, "campaign: road 2 (levels/road_02.json)", 240)) << game.Output();
  const unsigned long w = test::FindXWindow("Keldron", 30);
  ASSERT_NE(w, 0u) << game.Output();
  EXPECT_NE(game.Output().find("campaign: road 1 repaired in 7:08, $599 earned"), std::string::npos) << game.Output();
  // The same window: it was opened once.
  EXPECT_EQ(game.Output().find("window "), game.Output().rfind("window ")) << game.Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // road 2's first frames
  // Down the screen and a little right from the middle: over the yard's first bundles of money.
  const std::string id = std::to_string(w);
  ASSERT_EQ(std::system(("xdotool mousemove --window " + id + " 270 480 mousedown 1 sleep 0.1 mousemove --window " + id +
                         " 330 560 sleep 1.5 mouseup 1 sleep 1").c_str()),
            0);
  test::CloseXWindow(w);
  ASSERT_EQ(game.Wait(60), 0) << game.Output();
  const std::map<std::string, int32_t> saved = Saved(save);
  EXPECT_EQ(saved.at("ZUB_KELDRON_7__CAMPAIGN_ROAD"), 2);
  EXPECT_EQ(saved.at("ZUB_KELDRON_7__PROGRESS"), 4);
  ASSERT_GT(saved.count("ZUB_KELDRON_7_road2__money"), 0u);
  const int32_t road2_money = saved.at("ZUB_KELDRON_7_road2__money");
  EXPECT_GT(road2_money, 0) << "the drag picked up no money on road 2";

  // The card of road 1's win, as the screenshot key saved it (in the game's working folder).
  const std::string shots = dir.Path("Assets/Screenshots");
  ASSERT_TRUE(std::filesystem::exists(shots)) << game.Output();
  for (const auto& entry : std::filesystem::directory_iterator(shots)) {
    if (entry.path().filename().string().find("SceneIDroad.png") != std::string::npos)
      std::filesystem::copy_file(entry.path(), card_shot, std::filesystem::copy_options::overwrite_existing);
  }
  test::Image card, road2;
  ASSERT_TRUE(test::LoadPng(card_shot, card)) << "no shot of the card in " << shots;
  ASSERT_TRUE(test::LoadPng(road2_shot, road2));
  // The card (middle, under the banner) is a dark panel with text and an orange button; road 2's
  // picture has the street there. The number's label sits top left in both.
  const int orange[3] = {255, 179, 66};
  EXPECT_LT(test::Distance(card, 210, 610, 330, 650, orange), 40);
  EXPECT_GT(test::Distance(road2, 210, 610, 330, 650, orange), 40);
  EXPECT_GT(test::Spread(card, 20, 35, 130, 75), 60);
  EXPECT_GT(test::Spread(road2, 20, 35, 130, 75), 60);

  // Started again: road 2, with the money earned there.
  test::Game again({"--frames", "60", "--save", save, "--screenshot", again_shot}, dir.Path("again.txt"), dir.path());
  ASSERT_EQ(again.Wait(120), 0) << again.Output();
  EXPECT_NE(again.Output().find("campaign: road 2 (levels/road_02.json)"), std::string::npos) << again.Output();
  EXPECT_EQ(Saved(save).at("ZUB_KELDRON_7_road2__money"), road2_money);
  test::Image picture;
  EXPECT_TRUE(test::LoadPng(again_shot, picture));
}

}  // namespace
