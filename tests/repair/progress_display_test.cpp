// The progress display following the dirt counters of a union as real paint fills them.

#include <gtest/gtest.h>

#include "repair/zub_brush_progress.h"
#include "support/repair_rig.h"

namespace {

using rig::Rig;

// Blocks A and B (rock, then asphalt) and a display listing A.rock twice (the first entry wins),
// A.asphalt and B.rock; B.asphalt is not listed.
struct Display {
  Rig r;
  ZUB_BrushProgress* display;
  kel::TextLabel* text;
  kel::Image* bar;
  kel::ParticleEffect* part;
  kel::SceneObject *ok, *back, *dst_a_rock, *dst_twin, *dst_a_asphalt, *dst_b_rock;

  Display() {
    ZUB_BlockUnion* u = r.AddUnion("U");
    ZUB_Block* a = r.AddBlock(u, "A", "rock asphalt");
    ZUB_Block* b = r.AddBlock(u, "B", "rock asphalt");
    kel::SceneObject* o = r.scene.CreateObject("Display", r.staging);
    display = o->AddComponent<ZUB_BrushProgress>();
    text = r.scene.CreateObject("Text", o)->AddComponent<kel::TextLabel>();
    bar = r.scene.CreateObject("Bar", o)->AddComponent<kel::Image>();
    part = r.scene.CreateObject("Part", o)->AddComponent<kel::ParticleEffect>();
    ok = Hidden("Ok", o);
    back = Hidden("Back", o);
    dst_a_rock = Hidden("A rock", o);
    dst_twin = Hidden("A rock twin", o);
    dst_a_asphalt = Hidden("A asphalt", o);
    dst_b_rock = Hidden("B rock", o);
    display->TEXT = text;
    display->PROGRESS = bar;
    display->PART = part;
    display->OK = ok;
    display->BACK = back;
    auto dirty = [](ZUB_Stage* s) { return s->Owner().GetComponent<ZUB_Dirty>(); };
    display->PROGRESS_LIST = {{dirty(a->STAGES[0].Get()), dst_a_rock},
                              {dirty(a->STAGES[0].Get()), dst_twin},
                              {dirty(a->STAGES[1].Get()), dst_a_asphalt},
                              {dirty(b->STAGES[0].Get()), dst_b_rock}};
    r.Begin();
    r.Frame();  // A shows its rock stage, then B
  }
  kel::SceneObject* Hidden(const char* name, kel::SceneObject* parent) {
    kel::SceneObject* o = r.scene.CreateObject(name, parent);
    o->SetActive(false);
    return o;
  }
  ZUB_Dirty* Followed() const { return display->_dirty.Get(); }
  ZUB_Dirty* DirtyOf(const char* path) { return r.Find(path)->GetComponent<ZUB_Dirty>(); }
};

TEST(ProgressDisplay, FollowsTheCounterShownLastThroughTheFirstEntryNamingIt) {
  Display d;
  EXPECT_EQ(d.Followed(), d.DirtyOf("U/B/B.rock"));
  EXPECT_TRUE(d.dst_a_rock->ActiveSelf());
  EXPECT_FALSE(d.dst_twin->ActiveSelf());  // a later entry for the same counter is never used
  EXPECT_TRUE(d.dst_b_rock->ActiveSelf());
  EXPECT_TRUE(d.back->ActiveSelf());
  EXPECT_FALSE(d.ok->ActiveSelf());
  // Subscribed once per entry: A.rock's two entries start it twice, both through the first entry.
  EXPECT_EQ(d.part->PlayCount(), 3);
  // Every subscribed counter writes to the same label and bar.
  d.r.PaintHalf("U/A/A.rock");
  d.r.Frame();
  EXPECT_EQ(d.text->Text(), "66%");  // 8 of 12
  EXPECT_FLOAT_EQ(d.bar->FillAmount(), 8.0f / 12.0f);
}

TEST(ProgressDisplay, CompletionOfTheFollowedCounterAloneShowsTheCompletedLook) {
  Display d;
  d.r.PaintAll("U/A/A.rock");
  d.r.Frame();  // listed, not followed: nothing
  EXPECT_FALSE(d.ok->ActiveSelf());
  EXPECT_TRUE(d.back->ActiveSelf());
  EXPECT_EQ(d.part->PlayCount(), 3);
  d.r.PaintHalf("U/B/B.rock");
  d.r.Frame();
  EXPECT_EQ(d.text->Text(), "66%");
  d.r.PaintAll("U/B/B.rock");
  d.r.Frame();  // followed: the completed look; then the union advanced to asphalt
  EXPECT_EQ(d.text->Text(), "66%");  // completion sends no progress
  // The advance showed A.asphalt (listed: followed, look reset) before hiding the rock counters.
  EXPECT_EQ(d.Followed(), d.DirtyOf("U/A/A.asphalt"));
  EXPECT_EQ(d.part->PlayCount(), 5);  // B.rock's completion, then A.asphalt's start
  EXPECT_FALSE(d.ok->ActiveSelf());
  EXPECT_TRUE(d.back->ActiveSelf());
  EXPECT_TRUE(d.dst_a_asphalt->ActiveSelf());
  EXPECT_FALSE(d.dst_a_rock->ActiveSelf());  // dropped on hide
  EXPECT_FALSE(d.dst_b_rock->ActiveSelf());
  d.r.Frame();
  EXPECT_EQ(d.text->Text(), "0%");  // A.asphalt's first tick
  // B.asphalt is not listed: its completion changes nothing; A.asphalt's shows the look.
  d.r.PaintAll("U/B/B.asphalt");
  d.r.Frame();
  EXPECT_FALSE(d.ok->ActiveSelf());
  d.r.PaintAll("U/A/A.asphalt");
  d.r.Frame();
  EXPECT_TRUE(d.ok->ActiveSelf());
  EXPECT_FALSE(d.back->ActiveSelf());
}

TEST(ProgressDisplay, AHiddenCounterIsNeverFollowedAgain) {
  Display d;
  ZUB_Dirty* a_rock = d.DirtyOf("U/A/A.rock");
  a_rock->Owner().SetActive(false);
  EXPECT_FALSE(d.dst_a_rock->ActiveSelf());
  a_rock->Owner().SetActive(true);
  EXPECT_FALSE(d.dst_a_rock->ActiveSelf());
  EXPECT_EQ(d.Followed(), d.DirtyOf("U/B/B.rock"));
  d.text->SetText("unchanged");
  d.r.PaintHalf("U/A/A.rock");
  d.r.Frame();
  EXPECT_EQ(d.text->Text(), "unchanged");
  // The followed counter, dropped the same way, stays followed but is heard no more: hiding it
  // again leaves its destination alone (another counter may be showing it), and its completion
  // brings no completed look.
  ZUB_Dirty* b_rock = d.DirtyOf("U/B/B.rock");
  b_rock->Owner().SetActive(false);
  EXPECT_FALSE(d.dst_b_rock->ActiveSelf());
  b_rock->Owner().SetActive(true);
  d.dst_b_rock->SetActive(true);
  b_rock->Owner().SetActive(false);
  EXPECT_TRUE(d.dst_b_rock->ActiveSelf());
  b_rock->Owner().SetActive(true);
  const int plays = d.part->PlayCount();
  d.r.PaintAll("U/B/B.rock");
  d.r.Frame();
  EXPECT_TRUE(b_rock->_complete);
  EXPECT_EQ(d.Followed(), b_rock);
  EXPECT_FALSE(d.ok->ActiveSelf());
  EXPECT_TRUE(d.back->ActiveSelf());
  EXPECT_EQ(d.part->PlayCount(), plays);
}

TEST(ProgressDisplay, ThePercentageIsTheFloorOfTheSinglePrecisionProduct) {
  Display d;
  ZUB_Dirty* followed = d.Followed();
  const struct {
    float p;
    const char* text;
  } cases[] = {{0.0f, "0%"}, {0.37f, "37%"}, {0.3799f, "37%"}, {0.58f, "58%"}, {0.999f, "99%"}, {1.0f, "100%"}};
  for (const auto& c : cases) {
    followed->EVT_DIRTY_CHANGE_PROGRESS.Raise(c.p);
    EXPECT_EQ(d.text->Text(), c.text) << c.p;
    EXPECT_EQ(d.bar->FillAmount(), c.p);
  }
}

}  // namespace
