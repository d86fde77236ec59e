// Dirt counters at their edges, stages' announcements and chain ends, and blocks finished
// without painting, placed by editor validation and asked for points.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "platform/content/scene_loader.h"
#include "support/repair_rig.h"

namespace {

using rig::Log;
using rig::Rig;

// A lone dirt counter on a real surface, its events written as "enable", "progress 0.500", ...
struct Counter {
  Rig r;
  ZUB_Dirty* dirty;
  kel::SceneObject* object;

  // The target and the subscription are set before Begin, so nothing the counter reports is
  // missed.
  explicit Counter(int32_t max) {
    ZUB_Stage* s = r.AddStage(r.staging, "D", "rock");
    object = &s->Owner();
    dirty = object->GetComponent<ZUB_Dirty>();
    dirty->MAX = max;
    // The lambda captures nothing and gets the log as its context pointer, so progress lines fall
    // in order among the rig's own events. The subscription holds the address of r.log, so a
    // Counter must stay where it was built.
    dirty->EVT_DIRTY_CHANGE_PROGRESS.Subscribe(&r.log, [](void* log, float p) {
      char text[32];
      std::snprintf(text, sizeof text, "progress %.3f", p);
      static_cast<Log*>(log)->push_back(text);
    });
    r.Begin();
  }
};

// One run of the counter: each letter of the script is one step, and the log afterwards must equal
// the expected lines.
struct DirtyCase {
  const char* name;
  int32_t max;
  const char* script;  // S show, H hide, h paint half, p paint all, f frame
  Log expected;
};

// googletest finds this by argument-dependent lookup and uses it to describe the parameter;
// without it a failure would print the struct as raw bytes.
void PrintTo(const DirtyCase& c, std::ostream* os) { *os << c.name; }

class DirtyEdges : public ::testing::TestWithParam<DirtyCase> {};

TEST_P(DirtyEdges, ReportProgressAndCompletionAsCounted) {
  Counter c(GetParam().max);
  // Paint applied between two frames is noticed by the tick of the next one, so the place of each
  // 'f' decides what is reported. A letter outside the switch is skipped silently.
  for (const char* step = GetParam().script; *step; ++step) {
    switch (*step) {
      case 'S': c.object->SetActive(true); break;
      case 'H': c.object->SetActive(false); break;
      case 'h': c.r.PaintHalf("D"); break;
      case 'p': c.r.PaintAll("D"); break;
      case 'f': c.r.Frame(); break;
    }
  }
  // The stage on the same object logs its brush type too; those lines are dropped to leave the
  // counter's own.
  std::erase_if(c.r.log, [](const std::string& s) { return s.starts_with("stage"); });
  EXPECT_EQ(c.r.log, GetParam().expected);
}

// Half the surface counts as 8, so a target of 12 needs more than half and a target of 8 is met
// exactly by it. In "Sfhfffpf" the first frame reports 0, the half gives 8 / 12 = 0.667 once, the
// next two frames see no change and stay silent, and the full paint gives "complete" instead of a
// last progress line. In "SfhfHSff" the count is still 8 after the second show, so 0.667 is not
// repeated.
INSTANTIATE_TEST_SUITE_P(
    Repair, DirtyEdges,
    ::testing::Values(
        DirtyCase{"FirstTickReportsZero", 12, "Sfff", {"D enable", "progress 0.000"}},
        DirtyCase{"OnlyChangedCountsReport", 12, "Sfhfffpf",
                  {"D enable", "progress 0.000", "progress 0.667", "D complete"}},
        DirtyCase{"AtTheTargetOnTheFirstTickCompletesWithoutProgress", 12, "Spff", {"D enable", "D complete"}},
        DirtyCase{"ExactlyTheTargetCompletes", 8, "Sfhf", {"D enable", "progress 0.000", "D complete"}},
        DirtyCase{"AfterCompletionOnlyEnableAndDisableRemain", 8, "SfhfpfHSfHf",
                  {"D enable", "progress 0.000", "D complete", "D disable", "D enable", "D disable"}},
        DirtyCase{"ShowingAgainDoesNotRestartCounting", 12, "SfhfHSff",
                  {"D enable", "progress 0.000", "progress 0.667", "D disable", "D enable"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Dirty, CurrentIsTheKitsCountNotTheLastSeen) {
  Counter c(12);
  c.object->SetActive(true);
  c.r.Frame();
  c.r.PaintHalf("D");
  EXPECT_EQ(c.dirty->GetCurrent(), 8);
  // The paint came after the last tick, so the stored value is still the 0 seen then, while
  // GetCurrent already returns 8.
  EXPECT_EQ(c.dirty->_current_val, 0);
  EXPECT_EQ(c.dirty->GetTarget(), 12);
}

TEST(Dirty, ASceneFileWithoutAChangeCounterBesideTheCounterIsRefused) {
  kel::Scene scene;
  kel::LoadError error;
  const std::string text = R"({"objects": [{"name": "D", "components": [{"type": "ZUB_Dirty", "_MAX": 5}]}]})";
  EXPECT_FALSE(kel::SceneLoader::LoadText(scene, text, "dirty.json", ".", error));
  EXPECT_NE(error.ToString().find("ChangeCounter"), std::string::npos) << error.ToString();
}

TEST(Stage, AStageThatNeedsNoBrushFiresNoSignalButTellsItsBlock) {
  Rig r;
  ZUB_Block* a = r.AddBlock(r.AddUnion("U"), "A", "final");
  r.Begin();
  r.Frame();
  // Shown by the block's first tick (not Activate), so the chain does not end here.
  EXPECT_EQ(r.Events(), (Log{"stage none", "block A none"}));
  EXPECT_FALSE(a->IsComplete());
}

// Three stages are activated directly, without a block. Last has neither a counter nor a next
// stage, Waiting has only a next stage, and Painted has a counter, so only Last may report the end
// of its chain.
TEST(Stage, ActivateEndsTheChainOnlyForAStageWithNeitherCounterNorNext) {
  Rig r;
  ZUB_Stage* last = r.AddStage(r.staging, "Last", "final");
  ZUB_Stage* waiting = r.AddStage(r.staging, "Waiting", "final");
  waiting->NEXT = r.AddStage(r.staging, "After", "rock");
  ZUB_Stage* painted = r.AddStage(r.staging, "Painted", "rock");
  for (ZUB_Stage* s : {last, waiting, painted}) {
    test::Record(s->Owner(), s->Owner().Name(), r.log);
    r.Note(s->EVT_ON_COMPLETE, s->Owner().Name() + " chain end");
  }
  r.Begin();
  for (ZUB_Stage* s : {last, waiting, painted}) s->Activate();
  r.Frame(5);
  // A stage's own enable steps run before the components after it on its object.
  EXPECT_EQ(r.Events(), (Log{"Last.wake", "Last.enable", "Last chain end", "Waiting.wake", "Waiting.enable",
                             "stage rock", "Painted enable", "Painted.wake", "Painted.enable", "stage none"}));
  // Waiting has no counter that could complete it, so it is still shown five frames later.
  EXPECT_TRUE(waiting->Owner().ActiveSelf());
}

TEST(Stage, AStageShownAgainHearsItsCounterOnce) {
  Rig r;
  r.AddBlock(r.AddUnion("U"), "A", "rock asphalt");
  r.Begin();
  r.Frame();
  kel::SceneObject* rock = r.Find("U/A/A.rock");
  // Hiding and showing runs the stage's enable steps a second time. If that left it listening
  // twice, one completion would be handled twice and the lines below would repeat.
  rock->SetActive(false);
  rock->SetActive(true);
  r.log.clear();
  r.PaintAll("U/A/A.rock");
  r.Frame(3);
  EXPECT_EQ(r.Events(), (Log{"A.rock complete", "block A none", "A ready", "stage asphalt", "block A asphalt",
                             "A.asphalt enable", "A.rock disable"}));
}

TEST(Block, AFinishedBlockIgnoresItsStagesEvenWhenShownAgain) {
  Rig r;
  ZUB_BlockUnion* u = r.AddUnion("U", false);  // still listening to its block
  ZUB_Block* a = r.AddBlock(u, "A", "rock asphalt");
  r.Begin();
  u->Activate();
  a->Finish();
  r.Frame();
  r.log.clear();
  // Only the brush-type news, which a block hears for its whole life, still comes through.
  r.Find("U/A/A.rock")->SetActive(true);
  // The counter still completes, but the finished block neither announces that it is ready nor
  // moves on to the asphalt stage.
  r.PaintAll("U/A/A.rock");
  r.Frame(3);
  EXPECT_EQ(r.Events(), (Log{"stage rock", "block A rock", "A.rock enable", "A.rock complete"}));
  r.log.clear();
  // Switching the union off and on also disables and enables the block, which must not make it
  // follow its stages again; completing the asphalt stage below therefore brings no "A ready".
  u->Owner().SetActive(false);
  u->Owner().SetActive(true);
  r.Find("U/A/A.asphalt")->SetActive(true);
  r.PaintAll("U/A/A.asphalt");
  r.Frame(3);
  EXPECT_EQ(r.Events(), (Log{"A.rock disable", "stage rock", "block A rock", "A.rock enable", "block A none",
                             "stage asphalt", "block A asphalt", "A.asphalt enable", "A.asphalt complete"}));
  EXPECT_FALSE(a->Ready());
}

TEST(Block, FinishShowsTheClearStageAndRaisesNothing) {
  Rig r;
  ZUB_BlockUnion* u = r.AddUnion("U", false);
  ZUB_Block* a = r.AddBlock(u, "A", "rock asphalt");
  ZUB_Block* b = r.AddBlock(u, "B", "rock asphalt");
  r.Begin();
  u->Activate();
  b->Finish();  // before its first tick: that tick then shows nothing
  r.Frame();    // A shows its rock stage
  EXPECT_FALSE(r.Find("U/B/B.rock")->ActiveSelf());
  EXPECT_TRUE(r.Find("U/B/B.clear")->ActiveSelf());
  r.log.clear();
  // A is finished in the middle of its rock stage: the stage is hidden without a "complete" and
  // the block raises no "A ready".
  a->Finish();
  r.Frame(3);
  EXPECT_EQ(r.Events(), (Log{"A.rock disable", "block A none"}));
  EXPECT_TRUE(a->IsComplete());
  EXPECT_FALSE(a->Ready());
  EXPECT_FALSE(r.Find("U/A/A.rock")->ActiveSelf());
  EXPECT_TRUE(r.Find("U/A/A.clear")->ActiveSelf());
  EXPECT_TRUE(r.Find("U/A/Lines")->ActiveSelf());
  EXPECT_FALSE(r.Find("U/A/Point")->ActiveSelf());
  // Both blocks are complete by now, so the union has none left to offer.
  EXPECT_EQ(u->GetBlock(), nullptr);
}

TEST(Block, GetPointDrawsEveryPointShownOrNotAndNoneFromAnEmptyList) {
  Rig r;
  ZUB_Block* a = r.AddBlock(r.AddUnion("U", false), "A", "rock");
  for (int i = 0; i < 2; ++i) {
    // Two hidden points join the one the block already has, which makes the three expected below.
    kel::SceneObject* p = r.scene.CreateObject("Extra point", &a->Owner());
    p->SetActive(false);
    a->POINTS.push_back(p->AddComponent<ZUB_PullItemObserver>());
  }
  ZUB_Block* empty = r.AddBlock(r.AddUnion("V", false), "E", "rock");
  empty->POINTS.clear();
  r.Begin();
  // A fixed seed makes the draws repeatable. With even odds, the chance that 60 draws miss one of
  // three points is about 3 * (2/3)^60, below one in a billion.
  r.scene.Random().Seed(11);
  std::set<ZUB_PullItemObserver*> seen;
  for (int i = 0; i < 60; ++i) seen.insert(a->GetPoint());
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen.count(nullptr), 0u);
  EXPECT_EQ(empty->GetPoint(), nullptr);
}

// Keeps every block the signals name, across frames, as a chooser of blocks would.
struct BlockKeeper : kel::Component {
  kel::SignalBus* _signal = nullptr;
  std::vector<kel::Ref<ZUB_Block>> kept;
  // Inject has to run before OnEnable, which uses the bus at once.
  void Inject(kel::Container& c) override { _signal = c.Resolve<kel::SignalBus>(this); }
  void OnEnable() override { _signal->Subscribe<&BlockKeeper::OnBlock>(this); }
  // Paired with OnEnable, so the bus does not go on calling a keeper that is switched off.
  void OnDisable() override { _signal->Unsubscribe<&BlockKeeper::OnBlock>(this); }
  // Stores a handle rather than a raw pointer, which would dangle once the block is destroyed.
  void OnBlock(const ZUB_SignalBlock& s) { kept.push_back(s.BLOCK); }
};

TEST(Block, SignalsNameTheBlockByAHandleThatReadsEmptyOnceItIsDestroyed) {
  Rig r;
  ZUB_BlockUnion* u = r.AddUnion("U");
  ZUB_Block* a = r.AddBlock(u, "A", "rock");
  ZUB_Block* b = r.AddBlock(u, "B", "rock");
  // Created under the staging object before Begin, so that it is given the signal bus and hears
  // the first signals.
  auto* keeper = r.scene.CreateObject("Keeper", r.staging)->AddComponent<BlockKeeper>();
  r.Begin();
  r.Frame(3);
  // Three frames bring one signal per block, in the order the blocks were added.
  ASSERT_EQ(keeper->kept.size(), 2u);
  EXPECT_EQ(keeper->kept[0].Get(), a);
  EXPECT_EQ(keeper->kept[1].Get(), b);
  r.scene.Destroy(&a->Owner());
  // The handle is read only after a full frame has followed the Destroy call.
  r.Frame();
  EXPECT_FALSE(keeper->kept[0]);
  EXPECT_EQ(keeper->kept[1].Get(), b);
}

TEST(Block, EditorValidationAloneAppliesTheDecorationFlags) {
  Rig r;
  ZUB_Block* a = r.AddBlock(r.AddUnion("U"), "A", "rock");
  // The two tables are parallel: entry i of the flags belongs to entry i of the pieces, so an
  // addition or a reorder must be made in both.
  bool ZUB_Block::*flags[] = {&ZUB_Block::Y_UP,  &ZUB_Block::Y_RIGHT, &ZUB_Block::Y_DOWN, &ZUB_Block::Y_LEFT,
                              &ZUB_Block::L_UP,  &ZUB_Block::L_RIGHT, &ZUB_Block::L_DOWN, &ZUB_Block::L_LEFT,
                              &ZUB_Block::C_RU,  &ZUB_Block::C_RD,    &ZUB_Block::C_LD,   &ZUB_Block::C_LU,
                              &ZUB_Block::OC_RU, &ZUB_Block::OC_RD,   &ZUB_Block::OC_LD,  &ZUB_Block::OC_LU};
  kel::Ref<kel::SceneObject> ZUB_Block::*pieces[] = {
      &ZUB_Block::PIECE_Y_UP,  &ZUB_Block::PIECE_Y_RIGHT, &ZUB_Block::PIECE_Y_DOWN, &ZUB_Block::PIECE_Y_LEFT,
      &ZUB_Block::PIECE_L_UP,  &ZUB_Block::PIECE_L_RIGHT, &ZUB_Block::PIECE_L_DOWN, &ZUB_Block::PIECE_L_LEFT,
      &ZUB_Block::PIECE_C_RU,  &ZUB_Block::PIECE_C_RD,    &ZUB_Block::PIECE_C_LD,   &ZUB_Block::PIECE_C_LU,
      &ZUB_Block::PIECE_OC_RU, &ZUB_Block::PIECE_OC_RD,   &ZUB_Block::PIECE_OC_LD,  &ZUB_Block::PIECE_OC_LU};
  for (int i = 0; i < 16; ++i) {
    // Sets flags 0, 3, 6, 9, 12 and 15 and clears the other ten, so the expected result mixes
    // shown and hidden pieces.
    a->*flags[i] = i % 3 == 0;
    a->*pieces[i] = r.scene.CreateObject("piece " + std::to_string(i), &a->Owner());
  }
  r.Begin();
  r.Frame(2);
  // All 16 pieces are still active after two frames although ten flags are false, so playing did
  // not apply the flags.
  for (int i = 0; i < 16; ++i) EXPECT_TRUE((a->*pieces[i])->ActiveSelf()) << "play leaves piece " << i << " alone";
  a->OnValidate();
  for (int i = 0; i < 16; ++i) EXPECT_EQ((a->*pieces[i])->ActiveSelf(), i % 3 == 0) << "piece " << i;
}

}  // namespace
