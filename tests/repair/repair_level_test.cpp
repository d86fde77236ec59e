// The repair level's saved progress and its count, and the union's count of shown counters.

#include <gtest/gtest.h>

#include <algorithm>

#include "support/repair_rig.h"

namespace {

using rig::Log;
using rig::Rig;

struct RestoreCase {
  const char* name;
  int32_t saved;      // -2: nothing saved
  int unions;
  int finished;       // unions shown finished at load
  int current;        // index of the current union, -1 for none
};

void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }

class Restore : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(Restore, FinishesTheSavedUnionsAndContinuesWithTheNext) {
  const RestoreCase& c = GetParam();
  Rig r;
  if (c.saved != -2) r.SaveProgress(c.saved);
  std::vector<ZUB_BlockUnion*> unions;
  for (int i = 0; i < c.unions; ++i) {
    unions.push_back(r.AddUnion("U" + std::to_string(i + 1)));
    test::Record(unions.back()->Owner(), "U" + std::to_string(i + 1), r.log);
    r.AddBlock(unions.back(), "A" + std::to_string(i + 1), "rock asphalt");
  }
  r.Begin(true);
  // At load: the finished unions are shown in their finished form; nothing else is shown yet.
  for (int i = 0; i < c.unions; ++i) {
    const std::string a = "U" + std::to_string(i + 1) + "/A" + std::to_string(i + 1);
    SCOPED_TRACE(a);
    ZUB_Block* block = r.Find(a)->GetComponent<ZUB_Block>();
    EXPECT_EQ(unions[i]->Owner().ActiveSelf(), i < c.finished);
    EXPECT_EQ(block->IsComplete(), i < c.finished);
    if (i < c.finished) {
      EXPECT_TRUE(r.Find(a + "/" + "A" + std::to_string(i + 1) + ".clear")->ActiveSelf());
      EXPECT_TRUE(r.Find(a + "/Lines")->ActiveSelf());
      EXPECT_FALSE(r.Find(a + "/Gui")->ActiveSelf());
      EXPECT_FALSE(r.Find(a + "/Point")->ActiveSelf());
    }
  }
  ZUB_BlockUnion* expected_current = c.current < 0 ? nullptr : unions[static_cast<size_t>(c.current)];
  EXPECT_EQ(r.repair->GetCurrentBlocks(), expected_current);
  const size_t left = c.current < 0 ? 0 : static_cast<size_t>(c.unions - c.current - 1);
  EXPECT_EQ(r.repair->BLOCKS.size(), left);
  // Finishing raised nothing and fired only the clear-finish stages' block signals.
  Log at_load;
  for (int i = 0; i < c.finished; ++i) {
    const std::string n = std::to_string(i + 1);
    at_load.insert(at_load.end(), {"U" + n + ".wake", "U" + n + ".enable", "block A" + n + " none"});
  }
  EXPECT_EQ(r.Events(), at_load);

  r.log.clear();
  r.Frame();
  Log first_frame = {"stage none"};  // before the current union is shown, even without one
  if (c.current >= 0) {
    const std::string n = std::to_string(c.current + 1);
    const std::string a = "A" + n;
    first_frame.insert(first_frame.end(), {"U" + n + ".wake", "U" + n + ".enable", "stage rock",
                                           "block " + a + " rock", a + ".rock enable"});
    EXPECT_TRUE(expected_current->Owner().ActiveSelf());
  }
  EXPECT_EQ(r.Events(), first_frame);
  EXPECT_FALSE(r.win->ActiveSelf());  // a level loaded as already won fires no win
  EXPECT_EQ(r.repair->GetCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Repair, Restore,
                         ::testing::Values(RestoreCase{"FirstRun", -2, 3, 0, 0},
                                           RestoreCase{"NegativeCountsAsNone", -5, 2, 0, 0},
                                           RestoreCase{"TwoOfFour", 2, 4, 2, 2},
                                           RestoreCase{"AllDone", 2, 2, 2, -1},
                                           RestoreCase{"MoreThanTheUnions", 9, 2, 2, -1},
                                           RestoreCase{"NoUnions", 3, 0, 0, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Repair, AfterARestoreTheNextCompletionSavesTheRunningCount) {
  Rig r;
  r.SaveProgress(1);
  r.AddBlock(r.AddUnion("U1"), "A1", "rock");
  r.AddBlock(r.AddUnion("U2"), "A2", "rock");
  r.Begin();
  r.Frame();
  r.PaintAll("U2/A2/A2.rock");
  r.Frame();
  EXPECT_EQ(r.SavedProgress(), 2);
  EXPECT_TRUE(r.win->ActiveSelf());
  EXPECT_EQ(r.Events().back(), "A2.rock disable");
  EXPECT_NE(std::find(r.log.begin(), r.log.end(), "level win 0 PROGRESS=2"), r.log.end());
}

TEST(Repair, TheCountSumsTheShownCountersAndCollectsAgainUntilOneIsShown) {
  Rig r;
  ZUB_BlockUnion* u = r.AddUnion("U", false);  // shown by hand
  r.AddBlock(u, "A", "rock asphalt");
  r.AddBlock(u, "B", "rock asphalt");
  r.Begin();
  u->Activate();
  // Shown, but its blocks show their start stages only at their first ticks.
  EXPECT_EQ(u->GetCount(), 0);
  EXPECT_TRUE(u->_dirtys.empty());
  EXPECT_EQ(u->GetCount(), 0);
  r.Frame();
  auto count_of = [&](const char* path) { return r.Find(path)->GetComponent<kel::ChangeCounter>()->Count(); };
  r.PaintHalf("U/A/A.rock");
  EXPECT_EQ(u->GetCount(), 8);  // read live, before any tick
  EXPECT_EQ(u->_dirtys.size(), 2u);
  r.PaintHalf("U/B/B.rock");
  EXPECT_EQ(u->GetCount(), count_of("U/A/A.rock") + count_of("U/B/B.rock"));
  r.PaintAll("U/A/A.rock");
  r.PaintAll("U/B/B.rock");
  r.Frame();
  // Advanced: the union now sums the asphalt counters, which nothing has painted yet.
  EXPECT_EQ(u->GetCount(), 0);
  r.PaintAll("U/B/B.asphalt");
  EXPECT_EQ(u->GetCount(), rig::kTexels);
}

}  // namespace
