// The signals and events of one union from its showing to its completion (or its stall), in the
// order they happen, with real paint driving the counts.

#include <gtest/gtest.h>

#include <functional>

#include "support/repair_rig.h"

namespace {

using rig::Log;
using rig::Rig;

struct SequenceCase {
  const char* name;
  std::function<void(Rig&)> build;   // unions and blocks, before the level starts
  std::function<void(Rig&)> play;    // paint and frames, after the first frame
  Log expected;                      // from the first frame on
  std::function<void(Rig&)> after;   // checks of the end state
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class UnionSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(UnionSequence, SignalsAndEventsComeInOrder) {
  Rig r;
  GetParam().build(r);
  r.Begin();
  r.Frame();
  GetParam().play(r);
  r.Frame(10);  // nothing more happens by itself
  EXPECT_EQ(r.Events(), GetParam().expected);
  if (GetParam().after) GetParam().after(r);
}

void Won(Rig& r) {
  EXPECT_TRUE(r.win->ActiveSelf());
  EXPECT_EQ(r.repair->GetCurrentBlocks(), nullptr);
  EXPECT_EQ(r.repair->GetCount(), 0);
  EXPECT_EQ(r.SavedProgress(), 1);
}

bool Shown(Rig& r, const char* path) { return r.Find(path)->ActiveSelf(); }

INSTANTIATE_TEST_SUITE_P(
    Repair, UnionSequence,
    ::testing::Values(
        SequenceCase{
            "OneBlockEndingAfterItsLastPaintedStage",
            [](Rig& r) {
              r.AddBlock(r.AddUnion("U"), "A", "rock asphalt");
              test::Record(*r.win, "Win", r.log);
            },
            [](Rig& r) {
              r.PaintAll("U/A/A.rock");
              r.Frame();
              r.PaintAll("U/A/A.asphalt");
              r.Frame();
            },
            {"stage none", "stage rock", "block A rock", "A.rock enable",
             // rock done: the next stage is shown before the old one is hidden
             "A.rock complete", "block A none", "A ready", "stage asphalt", "block A asphalt", "A.asphalt enable",
             "A.rock disable",
             // asphalt done: the chain ends, the union and the level complete, then the stage hides
             "A.asphalt complete", "block A none", "A ready", "A complete", "U complete", "level win 0 PROGRESS=1",
             // the win objects show after the announcement
             "Win.wake", "Win.enable", "A.asphalt disable"},
            [](Rig& r) {
              Won(r);
              EXPECT_TRUE(Shown(r, "U/A/Lines"));
              EXPECT_FALSE(Shown(r, "U/A/Gui"));
              EXPECT_FALSE(Shown(r, "U/A/Point"));
              EXPECT_FALSE(Shown(r, "U/A/A.asphalt"));
              EXPECT_FALSE(Shown(r, "U/A/A.clear"));  // painted blocks never show their clear finish
            }},
        SequenceCase{
            "TwoBlocksWaitForEachOther",
            [](Rig& r) {
              ZUB_BlockUnion* u = r.AddUnion("U");
              r.AddBlock(u, "A", "rock asphalt");
              r.AddBlock(u, "B", "rock asphalt");
            },
            [](Rig& r) {
              r.PaintAll("U/A/A.rock");
              r.Frame();
              EXPECT_FALSE(Shown(r, "U/A/Point"));  // hidden while it waits
              EXPECT_TRUE(Shown(r, "U/A/A.rock"));  // its completed stage stays shown
              r.PaintAll("U/B/B.rock");
              r.Frame();
              EXPECT_TRUE(Shown(r, "U/A/Point"));
              EXPECT_TRUE(Shown(r, "U/B/Point"));  // the last one ready too: hidden before the advance
              r.PaintAll("U/A/A.asphalt");
              r.Frame();
              r.PaintAll("U/B/B.asphalt");
              r.Frame();
            },
            {"stage none", "stage rock", "block A rock", "A.rock enable", "stage rock", "block B rock",
             "B.rock enable",
             "A.rock complete", "block A none", "A ready",
             "B.rock complete", "block B none", "B ready",
             "stage asphalt", "block A asphalt", "A.asphalt enable", "A.rock disable",
             "stage asphalt", "block B asphalt", "B.asphalt enable", "B.rock disable",
             "A.asphalt complete", "block A none", "A ready",
             "B.asphalt complete", "block B none", "B ready",
             "A complete", "A.asphalt disable",
             "B complete", "U complete", "level win 0 PROGRESS=1", "B.asphalt disable"},
            Won},
        SequenceCase{
            "AFinalStageWithoutCounterEndsTheChainWhenShown",
            [](Rig& r) { r.AddBlock(r.AddUnion("U"), "A", "rock final"); },
            [](Rig& r) {
              r.PaintAll("U/A/A.rock");
              r.Frame();
            },
            {"stage none", "stage rock", "block A rock", "A.rock enable",
             "A.rock complete", "block A none", "A ready",
             // the final stage needs no brush: no stage signal, a block signal with none
             "block A none", "A complete", "U complete", "level win 0 PROGRESS=1", "A.rock disable"},
            [](Rig& r) {
              Won(r);
              EXPECT_TRUE(Shown(r, "U/A/A.final"));
            }},
        SequenceCase{
            "UnevenChainsStall",
            [](Rig& r) {
              ZUB_BlockUnion* u = r.AddUnion("U");
              r.AddBlock(u, "A", "rock asphalt");
              r.AddBlock(u, "B", "rock");
            },
            [](Rig& r) {
              r.PaintAll("U/A/A.rock");
              r.PaintAll("U/B/B.rock");
              r.Frame();
              r.PaintAll("U/A/A.asphalt");
              r.Frame();
            },
            {"stage none", "stage rock", "block A rock", "A.rock enable", "stage rock", "block B rock",
             "B.rock enable",
             "A.rock complete", "block A none", "A ready",
             "B.rock complete", "block B none", "B ready",
             "stage asphalt", "block A asphalt", "A.asphalt enable", "A.rock disable",
             "B complete", "B.rock disable",
             // A waits for a block that can never be ready again
             "A.asphalt complete", "block A none", "A ready"},
            [](Rig& r) {
              EXPECT_FALSE(r.win->ActiveSelf());
              EXPECT_EQ(r.SavedProgress(), -1);
              EXPECT_EQ(r.repair->GetCurrentBlocks()->GetBlock()->Owner().Name(), "A");
            }},
        SequenceCase{
            "DecorationListsHideThenShowAfterTheUnionAdvanced",
            [](Rig& r) {
              ZUB_Block* a = r.AddBlock(r.AddUnion("U"), "A", "rock asphalt");
              kel::SceneObject* x = r.scene.CreateObject("X", r.staging);
              kel::SceneObject* y = r.scene.CreateObject("Y", r.staging);
              test::Record(*x, "X", r.log);
              test::Record(*y, "Y", r.log);
              ZUB_Stage* rock = a->START_STAGE.Get();
              rock->HIDE_KOSTYL = {x, y};
              rock->SHOW_KOSTYL = {y};
            },
            [](Rig& r) {
              r.PaintAll("U/A/A.rock");
              r.Frame();
            },
            {"stage none", "stage rock", "block A rock", "A.rock enable",
             "A.rock complete", "block A none", "A ready", "stage asphalt", "block A asphalt", "A.asphalt enable",
             "A.rock disable", "X.disable", "Y.disable", "Y.enable"},
            [](Rig& r) {
              EXPECT_FALSE(r.Find("X")->ActiveSelf());
              EXPECT_TRUE(r.Find("Y")->ActiveSelf());  // in both lists: ends shown
            }},
        SequenceCase{
            "TheNextUnionIsShownWhileTheOldStageStillCompletes",
            [](Rig& r) {
              r.AddBlock(r.AddUnion("U1"), "A", "rock final");
              ZUB_BlockUnion* u2 = r.AddUnion("U2");
              r.AddBlock(u2, "B", "rock");
              test::Record(u2->Owner(), "U2", r.log);
            },
            [](Rig& r) {
              r.PaintAll("U1/A/A.rock");
              r.Frame();
              EXPECT_EQ(r.repair->GetCurrentBlocks(), r.Find("U2")->GetComponent<ZUB_BlockUnion>());
              r.Frame();  // B shows its start stage
              r.PaintAll("U2/B/B.rock");
              r.Frame();
            },
            {"stage none", "stage rock", "block A rock", "A.rock enable",
             "A.rock complete", "block A none", "A ready", "block A none", "A complete", "U1 complete",
             // saved before the signal; the new union wakes inside the old union's advance
             "level stage 0 PROGRESS=1", "U2.wake", "U2.enable", "A.rock disable",
             // its blocks start at their first ticks, in the next frame
             "stage rock", "block B rock", "B.rock enable",
             "B.rock complete", "block B none", "B ready", "B complete", "U2 complete", "level win 0 PROGRESS=2",
             "B.rock disable"},
            [](Rig& r) {
              EXPECT_TRUE(r.win->ActiveSelf());
              EXPECT_EQ(r.SavedProgress(), 2);
            }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
