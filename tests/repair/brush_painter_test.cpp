// Metered painting: the painter's turns and measurements, the brush's credit paid with heap
// pieces, and where a stamp lands.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carrying/zub_heap.h"
#include "carrying/zub_sources.h"
#include "platform/physics/box_collider.h"
#include "repair/izub_paint_worker.h"
#include "repair/zub_brush.h"
#include "repair/zub_painter.h"
#include "support/repair_rig.h"

namespace {

using rig::Log;

/// A worker as the painter sees it: asks every tick while it has a brush, moves its brush to the
/// next of its spots at its turn, and settles growth over its recorded count with the brush.
class FakeWorker : public kel::Component, public IZUB_PaintWorker {
 public:
  std::string name;
  Log* log = nullptr;
  ZUB_Painter* painter = nullptr;
  kel::Ref<ZUB_Brush> _brush;
  int32_t _before = 0;
  std::vector<kel::Vec3> spots;
  size_t next = 0;
  int slow = 0;

  void Tick() override {
    if (_brush && painter) painter->Paint(this);
  }
  bool HasBrush() const override { return static_cast<bool>(_brush); }
  void RealPaint(int32_t cnt, ZUB_BrushType brush_type) override {
    log->push_back(name + " stamps at " + std::to_string(cnt));
    _before = cnt;
    if (next < spots.size()) _brush->transform().SetPosition(spots[next++] + kel::Vec3(0.0f, 0.5f, 0.0f));
    _brush->Paint(brush_type);
  }
  void OnPaintResult(int32_t cnt) override {
    log->push_back(name + " measured " + std::to_string(cnt) + " (+" + std::to_string(cnt - _before) + ")");
    if (!_brush || cnt <= _before) return;
    if (_brush->WasPaintingSlow(cnt - _before)) ++slow;
    _before = cnt;
  }
};

/// A repair level of one union with one block whose rock stage has 16 texels (8 x 2), a painter
/// bound by the composition root, and workers with brushes that stamp single texels.
struct PaintRig : rig::Rig {
  ZUB_Painter* painter;
  ZUB_BlockUnion* unit;
  kel::PaintableSurface* rock;  // block A's rock stage
  Log turns;

  PaintRig() {
    painter = scene.CreateObject("Painter", staging)->AddComponent<ZUB_Painter>();
    installer->PAINTER = painter;
    unit = AddUnion("U");
    rock = AddBlock(unit, "A", "rock asphalt")->START_STAGE->Owner().GetComponent<kel::PaintableSurface>();
  }

  /// A worker whose brush (of `type`, radius `radius`, no heap unless given) has its own object.
  FakeWorker* AddWorker(const std::string& name, float radius, ZUB_BrushType type = ZUB_BrushType::rock,
                        ZUB_Heap* heap = nullptr) {
    kel::SceneObject* o = scene.CreateObject(name);  // the painter is handed over, not injected
    auto* w = o->AddComponent<FakeWorker>();
    w->name = name;
    w->log = &turns;
    w->painter = painter;
    kel::SceneObject* b = scene.CreateObject(name + " brush", o);
    b->transform().SetPosition(kel::Vec3(0.0f, 50.0f, 0.0f));  // out of reach until its turn
    auto* sphere = b->AddComponent<kel::PaintSphere>();
    sphere->radius = radius;
    auto* brush = b->AddComponent<ZUB_Brush>();
    brush->_type = type;
    brush->HEAP = heap;
    w->_brush = brush;
    return w;
  }

  /// World centre of texel (x, y) of block A's rock stage.
  kel::Vec3 Texel(int x, int y) {
    kel::Vec3 p;
    EXPECT_TRUE(rock->TexelPoint(x, y, p));
    return p;
  }
  /// Midway between the two rows at column x: a 0.07 brush there covers both texels of it.
  kel::Vec3 Column(int x) { return (Texel(x, 0) + Texel(x, 1)) * 0.5f; }
};

TEST(Painter, TwoWorkersTakeTurnsAndEachIsMeasuredRightAfterItsStamp) {
  PaintRig r;
  FakeWorker* a = r.AddWorker("A", 0.07f);  // one texel a stamp
  FakeWorker* b = r.AddWorker("B", 0.07f);  // two texels a stamp
  for (int i = 0; i < 3; ++i) a->spots.push_back(r.Texel(i, 0));
  for (int i = 4; i < 7; ++i) b->spots.push_back(r.Column(i));
  r.Begin();
  r.Frame(7);
  EXPECT_EQ(r.turns, (Log{"A stamps at 0", "A measured 1 (+1)", "B stamps at 1", "B measured 3 (+2)",
                          "A stamps at 3", "A measured 4 (+1)", "B stamps at 4", "B measured 6 (+2)",
                          "A stamps at 6", "A measured 7 (+1)", "B stamps at 7", "B measured 9 (+2)",
                          "A stamps at 9"}));
  // Brushes without a heap paint for free, and each paid result is slow painting.
  EXPECT_EQ(a->slow, 3);
  EXPECT_EQ(b->slow, 3);
}

TEST(Painter, AWorkerWithoutItsBrushOrGoneIsPassedOver) {
  PaintRig r;
  FakeWorker* a = r.AddWorker("A", 0.07f);
  FakeWorker* b = r.AddWorker("B", 0.07f);
  FakeWorker* c = r.AddWorker("C", 0.07f);
  for (int i = 0; i < 3; ++i) a->spots.push_back(r.Texel(i, 0));
  r.Begin();
  r.Frame();  // all three asked; A stamped
  b->_brush.Reset();
  r.scene.Destroy(&c->Owner());
  r.Frame(2);
  // A is measured; B is taken but has no brush (no stamp, never measured); C is gone; A again.
  EXPECT_EQ(r.turns, (Log{"A stamps at 0", "A measured 1 (+1)", "A stamps at 1"}));
}

TEST(Painter, FollowsTheStageSignalsAndABrushOfAnotherTypeStampsNothing) {
  PaintRig r;
  FakeWorker* a = r.AddWorker("A", 0.07f, ZUB_BrushType::asphalt);
  a->spots = {r.Texel(0, 0), r.Texel(1, 0)};
  EXPECT_EQ(r.painter->NeedBrush(), ZUB_BrushType::none);
  r.Begin();
  r.Frame(2);
  EXPECT_EQ(r.painter->NeedBrush(), ZUB_BrushType::rock);
  // Its turns still come and its count is recorded, but nothing is painted.
  EXPECT_EQ(r.turns, (Log{"A stamps at 0", "A measured 0 (+0)", "A stamps at 0"}));
  EXPECT_EQ(r.repair->GetCount(), 0);
}

TEST(Painter, TheCompositionRootOffersThePainter) {
  PaintRig r;
  struct Consumer : kel::Component {
    ZUB_Painter* got = nullptr;
    void Inject(kel::Container& c) override { got = c.Resolve<ZUB_Painter>(this); }
  };
  auto* consumer = r.scene.CreateObject("Consumer", r.staging)->AddComponent<Consumer>();
  r.Begin();
  EXPECT_EQ(consumer->got, r.painter);
  EXPECT_EQ(r.painter->_repair.Get(), r.repair);
}

TEST(Brush, AStampLandsHalfAUnitBelowTheBrushWhateverItsRotation) {
  const kel::Vec3 turns[] = {{0, 0, 0}, {90, 0, 0}, {0, 0, 180}, {30, 45, 60}};
  for (const kel::Vec3& euler : turns) {
    PaintRig r;
    FakeWorker* a = r.AddWorker("A", 0.07f);
    r.Begin();
    r.Frame();  // the stage is shown
    kel::Transform& t = a->_brush->transform();
    t.SetPosition(r.Texel(5, 1) + kel::Vec3(0.0f, 0.5f, 0.0f));
    t.SetEuler(euler);
    a->_brush->Paint(ZUB_BrushType::rock);
    EXPECT_EQ(r.repair->GetCount(), 1) << euler.x << " " << euler.y << " " << euler.z;
    const uint8_t* px = r.rock->Pixels();
    // That very texel took the sphere's black; its neighbour kept the surface's colour.
    EXPECT_EQ(px[(1 * 8 + 5) * 4], 0);
    EXPECT_NE(px[(1 * 8 + 4) * 4], 0);
  }
}

/// A heap of `pieces` filled slots (no pool: the slots just show) for a brush to pay with.
ZUB_Heap* FilledHeap(rig::Rig& r, int pieces) {
  kel::SceneObject* o = r.scene.CreateObject("Heap");
  auto* heap = o->AddComponent<ZUB_Heap>();
  for (int i = 0; i < 8; ++i) {
    kel::SceneObject* s = r.scene.CreateObject("Slot", o);
    s->SetActive(false);
    heap->ROCKS.push_back(s->AddComponent<ZUB_Piece>());
  }
  heap->LEVELS = {pieces};
  heap->CNT = pieces;
  heap->OnEnable();  // take the capacity set here
  kel::SceneObject* source = r.scene.CreateObject("Source");
  source->AddComponent<ZUB_Sources>();
  heap->OnTriggerStay(*source->AddComponent<kel::BoxCollider>());
  EXPECT_EQ(heap->CountPieces(), pieces);
  return heap;
}

TEST(Brush, PaysTheMeasuredGrowthPieceByPiece) {
  struct Case {
    int32_t credit, growth, pieces;
    int32_t credit_after, spent;
  };
  const Case cases[] = {
      {30, 250, 5, 80, 3},   // -220, -120, -20, then 80
      {30, 250, 2, -20, 2},  // the heap runs out: a debt stays
      {100, 50, 5, 50, 0},   // the credit covers it
      {0, 100, 5, 100, 2},   // a credit of exactly 0 is paid too
  };
  for (const Case& c : cases) {
    rig::Rig r;
    r.Begin();
    ZUB_Heap* heap = FilledHeap(r, c.pieces);
    auto* brush = r.scene.CreateObject("Brush")->AddComponent<ZUB_Brush>();
    brush->HEAP = heap;
    brush->PRICE_ONE = 100;
    brush->_can_spend = c.credit;
    EXPECT_FALSE(brush->WasPaintingSlow(c.growth));
    EXPECT_EQ(brush->_can_spend, c.credit_after) << c.credit << " " << c.growth;
    EXPECT_EQ(heap->CountPieces(), c.pieces - c.spent) << c.credit << " " << c.growth;
  }
}

TEST(Brush, NeedsAPieceToStampOnNoCreditAndForgivesTheDebtThen) {
  PaintRig r;
  r.Begin();
  r.Frame();
  ZUB_Heap* heap = FilledHeap(r, 1);
  FakeWorker* a = r.AddWorker("A", 0.07f, ZUB_BrushType::rock, heap);
  ZUB_Brush* brush = a->_brush.Get();
  kel::Transform& t = brush->transform();
  t.SetPosition(r.Texel(0, 0) + kel::Vec3(0.0f, 0.5f, 0.0f));
  brush->_can_spend = -40;
  brush->Paint(ZUB_BrushType::rock);  // one ready piece: the debt is forgiven and it stamps
  EXPECT_EQ(brush->_can_spend, 0);
  EXPECT_EQ(r.repair->GetCount(), 1);
  EXPECT_EQ(heap->CountPieces(), 1);  // paid only when measured
  EXPECT_FALSE(brush->WasPaintingSlow(1));
  EXPECT_EQ(heap->CountPieces(), 0);
  EXPECT_EQ(brush->_can_spend, 99);
  // Credit left: it paints with an empty heap until the credit is gone.
  t.SetPosition(r.Texel(1, 0) + kel::Vec3(0.0f, 0.5f, 0.0f));
  brush->Paint(ZUB_BrushType::rock);
  EXPECT_EQ(r.repair->GetCount(), 2);
  brush->_can_spend = 0;
  t.SetPosition(r.Texel(2, 0) + kel::Vec3(0.0f, 0.5f, 0.0f));
  brush->Paint(ZUB_BrushType::rock);
  EXPECT_EQ(r.repair->GetCount(), 2);
}

TEST(Brush, WithoutAHeapItPaintsForFreeAndReportsSlowPainting) {
  PaintRig r;
  r.Begin();
  r.Frame();
  FakeWorker* a = r.AddWorker("A", 0.07f);
  ZUB_Brush* brush = a->_brush.Get();
  brush->transform().SetPosition(r.Texel(3, 1) + kel::Vec3(0.0f, 0.5f, 0.0f));
  brush->Paint(ZUB_BrushType::rock);
  EXPECT_EQ(r.repair->GetCount(), 1);
  EXPECT_TRUE(brush->WasPaintingSlow(1));
  EXPECT_EQ(brush->_can_spend, 0);
}

TEST(Brush, APriceThatBuysNothingIsRefused) {
  ZUB_Brush brush;
  std::string error;
  EXPECT_TRUE(brush.CheckSettings(error));
  brush.PRICE_ONE = 0;
  EXPECT_FALSE(brush.CheckSettings(error));
  EXPECT_NE(error.find("_PRICE_ONE must be positive"), std::string::npos);
}

}  // namespace
