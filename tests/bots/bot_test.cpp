// The bots' chooser and the bots themselves: their walk between refill point, block points and
// start point on the navigation mesh, and their painting through the player's painter.

#include <gtest/gtest.h>

#include <map>

#include "bots/bot_rig.h"

namespace {

using bots::Rig;

TEST(Chooser, BlockSignalsMoveBlocksBetweenItsLists) {
  Rig r;
  r.scene.Begin(*r.staging);  // no frame: the blocks have not announced themselves yet
  ZUB_Block* a = r.blocks[0];
  ZUB_Block* b = r.blocks[1];
  const auto fire = [&](ZUB_Block* block, ZUB_BrushType type) { r.scene.Signals().Fire(ZUB_SignalBlock(block, type)); };
  const auto lists = [&] {
    std::string s;
    for (const auto& x : r.ai->_blocks_rock) s += x.Get() == a ? "A" : x.Get() == b ? "B" : "?";
    s += "|";
    for (const auto& x : r.ai->_blocks_asphalt) s += x.Get() == a ? "A" : x.Get() == b ? "B" : "?";
    return s;
  };
  struct Step {
    ZUB_Block* block;
    ZUB_BrushType type;
    const char* after;
  };
  const Step steps[] = {
      {a, ZUB_BrushType::rock, "A|"},
      {b, ZUB_BrushType::rock, "AB|"},
      {a, ZUB_BrushType::asphalt, "B|A"},  // rock done: on to asphalt
      {b, ZUB_BrushType::none, "|A"},      // waiting for its union
      {a, ZUB_BrushType::asphalt, "|AA"},  // announced twice: stands twice
      {b, ZUB_BrushType::asphalt, "|AAB"},
      {a, ZUB_BrushType::none, "|AB"},     // one removal per list
      {a, ZUB_BrushType::rock, "A|B"},
  };
  for (const Step& s : steps) {
    fire(s.block, s.type);
    EXPECT_EQ(lists(), s.after);
  }
  EXPECT_EQ(r.ai->GetPoint(ZUB_BrushType::none), nullptr);
}

TEST(Chooser, ABlockStandingTwiceIsDrawnTwiceAsOftenAndADestroyedOneGivesNoPoint) {
  Rig r;
  r.scene.Begin(*r.staging);
  ZUB_Block* a = r.blocks[0];
  ZUB_Block* b = r.blocks[1];
  for (ZUB_Block* x : {a, a, b}) r.scene.Signals().Fire(ZUB_SignalBlock(x, ZUB_BrushType::rock));
  r.scene.Random().Seed(5);
  std::map<kel::SceneObject*, int> drawn;
  for (int i = 0; i < 3000; ++i) ++drawn[r.ai->GetPoint(ZUB_BrushType::rock)->Owner().Parent()];
  EXPECT_NEAR(drawn[&a->Owner()], 2000, 120);
  EXPECT_NEAR(drawn[&b->Owner()], 1000, 120);
  EXPECT_EQ(r.ai->GetPoint(ZUB_BrushType::asphalt), nullptr);
  r.scene.DestroyImmediate(b);
  r.ai->_blocks_rock = {r.ai->_blocks_rock[2]};  // only the destroyed block's handle is left
  EXPECT_EQ(r.ai->GetPoint(ZUB_BrushType::rock), nullptr);
}

TEST(Bot, WithNoBlockForItsBrushItIdlesAtItsStartPointAndLeavesOnceOneAnnouncesIt) {
  Rig r;
  bots::Bot b = r.AddBot("Bot", kel::Vec3(5, 0, 0), 2, 10, kel::Vec3(8, 0, 6), kel::Vec3(8, 0, -6));
  r.Begin();
  EXPECT_EQ(b.view->ViewId(), 2);
  EXPECT_EQ(b.Target(), b.full) << "first to the refill point";
  b.heap->EVT_HEAP_FULL.Raise();  // full: no block needs asphalt, so to the start point
  EXPECT_EQ(b.Target(), b.start);
  const int walked = r.Until([&] { return b.agent->IsStopped(); });
  EXPECT_LT(walked, 1200);
  EXPECT_LE(glm::length(b.Position() - b.start->transform().Position()), 0.3f + 0.05f);
  r.Frame(30);  // the agent brakes to a stand
  const kel::Vec3 idle_at = b.Position();
  const int64_t stamps = b.view->_brush->_my_sphere->StampCount();
  r.Frame(60);
  EXPECT_EQ(b.Target(), b.start);
  EXPECT_TRUE(b.agent->IsStopped());
  EXPECT_TRUE(kel::Approximately(b.Position(), idle_at));
  EXPECT_EQ(b.view->_brush->_my_sphere->StampCount(), stamps) << "no move, no painting";
  EXPECT_FALSE(b.view->_running);

  r.scene.Signals().Fire(ZUB_SignalBlock(r.blocks[1], ZUB_BrushType::asphalt));
  r.Frame();  // it re-chooses every tick
  ZUB_PullItemObserver* target = b.Target();
  ASSERT_NE(target, b.start);
  EXPECT_EQ(target->Owner().Parent(), &r.blocks[1]->Owner());
  EXPECT_FALSE(b.agent->IsStopped());
}

TEST(Bot, AHiddenTargetPointMakesItChooseAgainAtOnce) {
  Rig r;
  bots::Bot b = r.AddBot("Bot", kel::Vec3(5, 0, 0), 1, 10, kel::Vec3(8, 0, 6), kel::Vec3(8, 0, -6));
  r.Begin();
  b.heap->EVT_HEAP_FULL.Raise();
  ZUB_PullItemObserver* first = b.Target();
  ASSERT_NE(first, b.start);
  ASSERT_NE(first, b.full);
  r.Frame(10);
  // Only the other block is left to choose from; hiding the target point makes the point
  // handler choose inside the hiding.
  ZUB_Block* own = r.blocks[0]->Owner().Contains(first->Owner()) ? r.blocks[0] : r.blocks[1];
  ZUB_Block* other = own == r.blocks[0] ? r.blocks[1] : r.blocks[0];
  r.scene.Signals().Fire(ZUB_SignalBlock(own, ZUB_BrushType::none));
  EXPECT_EQ(b.Target(), first) << "leaving the list changes nothing by itself";
  first->Owner().SetActive(false);
  ZUB_PullItemObserver* second = b.Target();
  EXPECT_NE(second, first);
  EXPECT_TRUE(other->Owner().Contains(second->Owner()));
  EXPECT_FALSE(b.agent->IsStopped());
  // With every point hidden, a hidden target at a tick stops the bot and makes it choose again:
  // hidden points are still drawn, so it goes on choosing, never to the start point.
  for (ZUB_Block* block : r.blocks) block->PointsActivate(false);
  int changes = 0;
  for (int f = 0; f < 30; ++f) {
    ZUB_PullItemObserver* before = b.Target();
    r.Frame();
    if (b.Target() != before) ++changes;
    EXPECT_NE(b.Target(), b.start);
    EXPECT_FALSE(b.Target()->Owner().ActiveSelf());
  }
  EXPECT_GT(changes, 10);
}

TEST(Bot, AnEmptyHeapSendsItToTheRefillPointWhichItLeavesOnArrival) {
  Rig r;
  bots::Bot b = r.AddBot("Bot", kel::Vec3(5, 0, 0), 1, 0, kel::Vec3(8, 0, 6), kel::Vec3(2, 0, 0));
  r.Begin();
  EXPECT_EQ(b.Target(), b.full);
  b.heap->EVT_HEAP_FULL.Raise();
  EXPECT_NE(b.Target(), b.full);
  r.Frame(20);
  b.heap->EVT_HEAP_EMPTY.Raise();
  EXPECT_EQ(b.Target(), b.full);
  EXPECT_FALSE(b.agent->IsStopped());
  const int walked = r.Until([&] { return b.Target() != b.full; });
  EXPECT_LT(walked, 600);
  EXPECT_LE(glm::length(b.Position() - b.full->transform().Position()), 0.3f + 0.1f);
  EXPECT_EQ(b.Target()->Owner().Parent()->Parent(), &r.block_union->Owner()) << "straight on to a block point";
  EXPECT_FALSE(b.agent->IsStopped());
}

/// Records, after the painter's late tick, which worker stamped and the union's count then.
class StampLog : public kel::Component {
 public:
  ZUB_Painter* painter = nullptr;
  ZUB_Repair* repair = nullptr;
  std::vector<std::pair<IZUB_PaintWorker*, int32_t>> turns;
  void LateTick() override { turns.emplace_back(painter->_painted_anim.worker, repair->GetCount()); }
};

TEST(Bot, TwoBotsAndThePlayerTakeTurnsAtThePainterEachPayingOnlyForItsOwnStamps) {
  Rig r;
  bots::Bot b1 = r.AddBot("Bot 1", kel::Vec3(0, 0, -9), 1, 20, kel::Vec3(8, 0, 6), kel::Vec3(8, 0, -6));
  bots::Bot b2 = r.AddBot("Bot 2", kel::Vec3(0, 0, 9), 1, 20, kel::Vec3(8, 0, -6), kel::Vec3(8, 0, 6));
  kel::SceneObject* player_root = r.scene.CreateObject("Player", r.staging);
  player_root->transform().SetPosition(kel::Vec3(-8, 0, -5));
  auto* player_heap = player_root->AddComponent<ZUB_Heap>();
  player_heap->LEVELS = {20};
  for (int i = 0; i < 20; ++i) {
    kel::SceneObject* slot = r.scene.CreateObject("Slot", player_root);
    slot->SetActive(false);
    player_heap->ROCKS.push_back(slot->AddComponent<ZUB_Piece>());
  }
  ZUB_Animation* player = bots::AddWorkerBody(r.scene, player_root, player_heap, 1000000);
  r.carry.push_back({player_heap, 20});
  auto* stamps = r.scene.CreateObject("Stamp log", r.staging)->AddComponent<StampLog>();
  stamps->painter = r.painter;
  stamps->repair = r.repair;
  r.Begin();
  player->ViewId(1);
  b1.heap->EVT_HEAP_FULL.Raise();
  b2.heap->EVT_HEAP_FULL.Raise();
  stamps->turns.clear();
  int32_t count_before = r.repair->GetCount();
  for (int f = 0; f < 400; ++f) {
    // The player sweeps along block A's far edge (where no bot point lies) as a driver would,
    // asking to paint every tick.
    player_root->transform().SetPosition(kel::Vec3(-9.5f + 3.0f * static_cast<float>(f % 60) / 60.0f, 0, -6.6f));
    player->Paint();
    r.Frame();
  }
  // Turns go round: player, bot, bot, player, ... each worker every third late tick.
  std::map<IZUB_PaintWorker*, int32_t> grown;
  std::vector<IZUB_PaintWorker*> order;
  for (const auto& [worker, count] : stamps->turns) {
    if (worker) grown[worker] += count - count_before;
    count_before = count;
    order.push_back(worker);
  }
  // While both bots walk (their first 2.5 s) all three ask every tick.
  ASSERT_GE(order.size(), 150u);
  for (size_t i = 3; i < 150; ++i) EXPECT_EQ(order[i], order[i - 3]) << i;
  EXPECT_EQ(grown.size(), 3u);
  // Each brush was charged what its own stamps added: one piece (a million texels) minus what is left.
  const auto charged = [](ZUB_Animation* view) { return 1000000 * (20 - view->GetHeap()->CountPieces()) - view->_brush->_can_spend; };
  // The last stamp has not been measured yet: charge up to the one before it.
  const IZUB_PaintWorker* last = order.back();
  const int32_t last_growth = stamps->turns.back().second - stamps->turns[stamps->turns.size() - 2].second;
  for (ZUB_Animation* view : {player, b1.view, b2.view}) {
    const int32_t own = grown[view] - (view == last ? last_growth : 0);
    EXPECT_GT(own, 0) << (view == player ? "player" : view == b1.view ? "bot 1" : "bot 2");
    EXPECT_EQ(charged(view), own);
  }
}

}  // namespace
