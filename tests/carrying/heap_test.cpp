// The heap: batches at a source with their pause, the full and empty news, the order slots are
// refilled in, capacity levels, and the cheat switch.

#include <gtest/gtest.h>

#include <string>

#include "carrying_rig.h"

namespace {

using carry::Rig;

struct FillCase {
  const char* name;
  int cnt;
  float pause;
  int capacity;
  int steps;
  /// Per physics step: pieces carried, and "F" for each EVT_HEAP_FULL raised in that step.
  const char* expected;
};

class HeapFilling : public ::testing::TestWithParam<FillCase> {};

TEST_P(HeapFilling, TakesBatchesAtTheSource) {
  const FillCase& c = GetParam();
  Rig rig(10);
  rig.heap->CNT = c.cnt;
  rig.heap->PAUSE = c.pause;
  rig.heap->LEVELS = {c.capacity};
  rig.Begin();
  rig.EnterSource();
  std::string seen;
  for (int i = 0; i < c.steps; ++i) {
    const int full_before = rig.full;
    rig.Step();
    if (!seen.empty()) seen += " | ";
    seen += std::to_string(rig.heap->CountPieces());
    for (int f = full_before; f < rig.full; ++f) seen += "F";
  }
  EXPECT_EQ(seen, c.expected);
  // A slot is shown exactly while it holds a piece.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(rig.slots[i]->Owner().ActiveSelf(), i < rig.heap->CountPieces()) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Heap, HeapFilling,
    ::testing::Values(
        // Three slots left for a batch of five: three are taken and the heap is full in that step,
        // and full again on every step it stands in the source.
        FillCase{"no_pause_last_batch_short", 5, 0.0f, 8, 4, "5 | 8F | 8F | 8F"},
        // A 0.05 s pause skips two steps after each batch; the last batch fills the heap, and full
        // comes again once the pause has run out.
        FillCase{"pause_between_batches", 2, 0.05f, 5, 11, "2 | 2 | 2 | 4 | 4 | 4 | 5F | 5 | 5 | 5F | 5F"},
        FillCase{"exact_fit", 4, 0.0f, 4, 2, "4F | 4F"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Heap, OutsideASourceNothingIsTaken) {
  Rig rig(4);
  rig.Begin();
  rig.Step(5);
  EXPECT_EQ(rig.heap->CountPieces(), 0);
  // A collider without a source mark, on it or below it, is no source.
  rig.source_mark->SetActive(false);
  rig.EnterSource();
  rig.Step(3);
  EXPECT_EQ(rig.heap->CountPieces(), 0);
  rig.source_mark->SetActive(true);
  rig.Step();
  EXPECT_EQ(rig.heap->CountPieces(), 4);
}

TEST(Heap, RefillUsesTheSlotsEmptyLongestFirst) {
  Rig rig(8);
  rig.heap->LEVELS = {7};
  rig.Begin();
  rig.EnterSource();
  rig.Step();
  EXPECT_EQ(Rig::Names(rig.heap->_ready), "0 1 2 3 4");
  rig.LeaveSource();
  kel::Transform& brush = rig.scene.CreateObject("Brush")->transform();
  EXPECT_TRUE(rig.heap->SpendPiece(brush));
  EXPECT_TRUE(rig.heap->SpendPiece(brush));
  EXPECT_EQ(Rig::Names(rig.heap->_stack), "5 6 4 3");
  EXPECT_FALSE(rig.slots[4]->Owner().ActiveSelf());
  rig.Step(2);
  rig.EnterSource();
  rig.Step();
  EXPECT_EQ(Rig::Names(rig.heap->_ready), "0 1 2 5 6 4 3");
  EXPECT_EQ(rig.full, 1);
}

TEST(Heap, SpendingTheLastPieceAndThenNothing) {
  Rig rig(4);
  rig.heap->LEVELS = {1};
  rig.Begin();
  rig.EnterSource();
  rig.Step();
  rig.LeaveSource();
  kel::Transform& brush = rig.scene.CreateObject("Brush")->transform();
  ASSERT_EQ(rig.heap->CountPieces(), 1);
  EXPECT_TRUE(rig.heap->SpendPiece(brush));
  EXPECT_EQ(rig.empty, 1);
  EXPECT_FALSE(rig.heap->HavePiece());
  EXPECT_FALSE(rig.heap->SpendPiece(brush));
  EXPECT_EQ(rig.empty, 2);
  EXPECT_EQ(rig.heap->CountPieces(), 0);
  // One spent piece flew off; the failed spend sent nothing.
  EXPECT_EQ(rig.FlyingCopies().size(), 1u);
}

TEST(Heap, CheatNeverUsesMaterialUp) {
  Rig rig(4, /*cheat=*/true);
  rig.heap->LEVELS = {2};
  rig.Begin();
  kel::Transform& brush = rig.scene.CreateObject("Brush")->transform();
  EXPECT_TRUE(rig.heap->SpendPiece(brush));  // empty, and still a success
  EXPECT_TRUE(rig.FlyingCopies().empty());
  rig.EnterSource();
  rig.Step();
  rig.LeaveSource();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(rig.heap->SpendPiece(brush));
  EXPECT_EQ(rig.heap->CountPieces(), 2);
  EXPECT_EQ(rig.empty, 0);
  // Every spend sent a copy from the first slot's place; that slot is hidden but still counts.
  EXPECT_EQ(rig.FlyingCopies().size(), 3u);
  EXPECT_FALSE(rig.slots[0]->Owner().ActiveSelf());
  EXPECT_EQ(Rig::Names(rig.heap->_ready), "0 1");
}

TEST(Heap, LevelsAddEmptySlotsAndKeepTheLoad) {
  Rig rig(10);
  rig.heap->LEVELS = {2, 4, 7};
  rig.Begin();
  EXPECT_EQ(rig.heap->MaxPieces(), 2);
  rig.EnterSource();
  rig.Step();
  rig.LeaveSource();
  EXPECT_EQ(rig.heap->CountPieces(), 2);
  rig.heap->Upgrade(2);
  EXPECT_TRUE(rig.heap->Ready());
  EXPECT_EQ(rig.heap->GetLevel(), 2);
  EXPECT_EQ(rig.heap->MaxPieces(), 7);
  EXPECT_EQ(Rig::Names(rig.heap->_stack), "2 3 4 5 6");
  EXPECT_EQ(rig.heap->CountPieces(), 2);
  // Lowering adds and removes nothing; a level that does not exist is ignored.
  rig.heap->SetLevel(0);
  rig.heap->SetLevel(3);
  rig.heap->SetLevel(-1);
  EXPECT_EQ(rig.heap->GetLevel(), 0);
  EXPECT_EQ(Rig::Names(rig.heap->_stack), "2 3 4 5 6");
  EXPECT_EQ(rig.heap->CountPieces(), 2);
}

TEST(Heap, HidingEmptiesItAndShowingAgainKeepsTheLevel) {
  Rig rig(10);
  rig.heap->LEVELS = {2, 4};
  rig.Begin();
  rig.heap->Upgrade(1);
  rig.EnterSource();
  rig.Step();
  rig.LeaveSource();
  ASSERT_EQ(rig.heap->CountPieces(), 4);
  rig.worker->SetActive(false);
  for (ZUB_Piece* slot : rig.slots) EXPECT_FALSE(slot->Owner().ActiveSelf());
  EXPECT_TRUE(rig.heap->_stack.empty());
  EXPECT_TRUE(rig.heap->_ready.empty());
  rig.worker->SetActive(true);
  EXPECT_EQ(rig.heap->CountPieces(), 0);
  EXPECT_EQ(Rig::Names(rig.heap->_stack), "0 1 2 3");
}

TEST(Heap, SettingsThatBreakTheCapacityTableAreRefused) {
  struct Case {
    std::vector<int32_t> levels;
    const char* message;  // empty: accepted
  };
  const Case cases[] = {
      {{2, 4}, ""},
      {{}, "_LEVELS is empty"},
      {{4, 2}, "_LEVELS/1: capacities must not decrease"},
      {{2, 5}, "_LEVELS/1: capacity 5 is more than the 4 slots"},
      {{-1}, "_LEVELS/0: a capacity cannot be negative"},
  };
  for (const Case& c : cases) {
    Rig rig(4);
    rig.heap->LEVELS = c.levels;
    std::string error;
    const bool ok = rig.heap->CheckSettings(error);
    EXPECT_EQ(ok, std::string(c.message).empty()) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
