// The shipped repair level: it loads, restores saved progress, and the game repairs it end to end
// with the scripted brush, saving after each union and restoring the finished road next time.

#include <gtest/gtest.h>

#include <string>

#include "platform/content/scene_loader.h"
#include "platform/storage/key_value_store.h"
#include "repair/zub_repair.h"
#include "support/recorder.h"
#include "support/temp_dir.h"
#include "support/command.h"

namespace {

// Checks the shipped level at two depths. One test loads the scene in-process with an in-memory
// store and inspects its objects. The other launches the game binary twice on a single save file
// and judges it by exit code, trace text and the stored count, so the second launch depends on
// what the first one saved.
const std::string kLevel = std::string(KELDRON_SOURCE_DIR) + "/assets/levels/repair.json";

TEST(RepairLevelFile, LoadsAndRestoresTheFirstUnionFromTheSave) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  store.Set("ZUB_KELDRON_7__PROGRESS", 1);
  kel::Scene scene;
  // Attached before loading because the current union is already chosen when LoadFile returns,
  // before any frame runs.
  scene.SetStore(&store);
  kel::LoadError error;
  ASSERT_TRUE(kel::SceneLoader::LoadFile(scene, kLevel, error)) << error.ToString();
  ZUB_Repair* repair = scene.FindFirst<ZUB_Repair>();
  ASSERT_NE(repair, nullptr);
  EXPECT_EQ(repair->GetCurrentBlocks()->Owner().Name(), "Union 2");
  // With one of two unions saved as finished and the second taken as current, none is left
  // waiting.
  EXPECT_TRUE(repair->BLOCKS.empty());
  // The current union shows its start stages only once a frame runs, so B1's rock can't be checked
  // earlier.
  scene.Frame(1.0f / 60.0f);
  ZUB_Block* a1 = scene.Find("Road/Union 1/A1")->GetComponent<ZUB_Block>();
  EXPECT_TRUE(a1->IsComplete());
  EXPECT_TRUE(scene.Find("Road/Union 1/A1/Clear finish")->ActiveSelf());
  EXPECT_TRUE(scene.Find("Road/Union 2/B1/Rock")->ActiveSelf());
  EXPECT_EQ(repair->GetCount(), 0);
}

std::string RunGame(const std::string& save, int& code) {
  std::string out;
  code = test::RunCommand(std::string(KELDRON_BINARY) + " --headless --scene " + kLevel +
                              " --autopaint --trace --frames 20000 --save " + save,
                          out);
  return out;
}

// The positions of `lines` in `text`, which must come in this order.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = text.find(line, at);
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << text;
    // Moving past the match makes a repeated line need its own occurrence; other output may lie
    // between matches.
    at = found + line.size();
  }
}

TEST(RepairLevelFile, AutopaintRepairsTheWholeRoadAndASecondRunFindsItRepaired) {
  test::TempDir dir;
  const std::string save = dir.Path("save.db");
  int code = -1;
  const std::string first = RunGame(save, code);
  ASSERT_EQ(code, 0) << first;
  ExpectInOrder(first, {"signal ZUB_SignalStage STATE=none", "signal ZUB_SignalBlock BLOCK=\"A1\" TYPE=rock",
                        "signal ZUB_SignalBlock BLOCK=\"A2\" TYPE=asphalt",
                        "signal ZUB_SignalLevel STATE=stage LEVEL_NUMBER=0",
                        "signal ZUB_SignalBlock BLOCK=\"B3\" TYPE=rock", "signal ZUB_SignalBlock BLOCK=\"B3\" TYPE=asphalt",
                        "signal ZUB_SignalLevel STATE=win LEVEL_NUMBER=0", "autopaint: no union left"});
  {
    kel::KeyValueStore store;
    ASSERT_TRUE(store.Open(save));
    // The default of -1 tells a missing key from a saved count.
    EXPECT_EQ(store.Get("ZUB_KELDRON_7__PROGRESS", -1), 2);
  }
  const std::string second = RunGame(save, code);
  ASSERT_EQ(code, 0) << second;
  EXPECT_NE(second.find("autopaint: 2 union(s) restored as finished, 2 in the level"), std::string::npos) << second;
  EXPECT_EQ(second.find("STATE=rock"), std::string::npos) << second;
  // A level loaded as already finished announces no win again.
  EXPECT_EQ(second.find("STATE=win"), std::string::npos) << second;
}

}  // namespace
