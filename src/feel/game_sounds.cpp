/*
 * Translates game events into sound cues. DeclareEvents publishes the names, Attach looks up their
 * ids and subscribes, and the handlers then raise cues through those ids. Most cues go out at
 * once, but painting and the end of a union wait for AfterLateTicks, which sees the whole frame's
 * progress and knows whether the level was won in it.
 */
#include "feel/game_sounds.h"

#include <iterator>

#include "carrying/zub_heap.h"
#include "carrying/zub_piece.h"
#include "unit/zub_unit.h"
#include "economy/zub_gui.h"
#include "economy/zub_holder.h"
#include "economy/zub_pick_up.h"
#include "economy/zub_shop.h"
#include "platform/audio/sound_cues.h"
#include "platform/compose/signal_bus.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"
#include "repair/zub_block_union.h"
#include "repair/zub_dirty.h"
#include "repair/zub_stage.h"

namespace {

// In the order of GameSounds::Cue.
constexpr const char* kNames[] = {"piece_into_heap", "piece_to_brush", "painting", "stage_done", "union_done",
                                  "coin_picked_up", "money_paid", "purchase", "upgrade", "bot_hired",
                                  "unlock", "win", "click"};
// Descriptions paired by index with the names above; a new cue needs its entry at the same
// position in both tables and in the enum.
constexpr const char* kWhen[] = {
    "a piece lands in the worker's heap",
    "the worker's heap sends a piece to the brush",
    "texels are painted (a loop; the amount is texels painted)",
    "a block finished a stage",
    "every block of a union finished (not raised with the win)",
    "a money item reached a pick-up",
    "money is paid into an unlock holder (the amount is the money paid)",
    "money is spent at a shop station or on a bot",
    "an upgrade is bought at a shop station",
    "a helper bot is bought",
    "an unlock holder is paid in full",
    "the road is repaired",
    "a button of the interface is clicked",
};
// Stops the build when a name is added without its description, or the reverse.
static_assert(std::size(kNames) == std::size(kWhen));

template <class T>
std::vector<T*> All(const kel::Scene& scene) {
  std::vector<T*> out;
  scene.FindAll(out, true);
  return out;
}

}  // namespace

GameSounds::GameSounds(kel::Scene& scene) : _scene(scene) {
  // Ids stay at -1 until Attach looks them up.
  for (int& id : _ids) id = -1;
}

void GameSounds::DeclareEvents() {
  for (size_t i = 0; i < std::size(kNames); ++i) kel::SoundCues::Declare(kNames[i], kWhen[i]);
}

void GameSounds::Raise(Cue cue, float amount) {
  if (kel::SoundCues* cues = _scene.FindSystem<kel::SoundCues>()) cues->Raise(_ids[cue], amount);
}

void GameSounds::Attach() {
  // A second call would subscribe the handlers again and list the dirt counters twice.
  if (_attached) return;
  _attached = true;
  kel::SoundCues& cues = _scene.System<kel::SoundCues>();
  for (int i = 0; i < kCueCount; ++i) _ids[i] = cues.Find(kNames[i]);

  if (_scene.Signals().IsDeclared<ZUB_SignalLevel>()) _scene.Signals().Subscribe<&GameSounds::OnLevel>(this);
  // The worker's heap only: the bots' pieces would bury it.
  for (ZUB_Heap* heap : All<ZUB_Heap>(_scene)) {
    // A heap counts as the worker's when a unit sits on its object or above it.
    if (!heap->Owner().GetComponentInParent<ZUB_Unit>()) continue;
    for (const auto& slot : heap->ROCKS) {
      if (!slot) continue;
      slot->EVT_PIECE_IN.Subscribe<&GameSounds::OnPieceIn>(this);
      slot->EVT_PIECE_OUT.Subscribe<&GameSounds::OnPieceOut>(this);
    }
  }
  for (ZUB_Stage* stage : All<ZUB_Stage>(_scene)) stage->EVT_ON_STAGE_COMPLETE.Subscribe<&GameSounds::OnStageComplete>(this);
  for (ZUB_BlockUnion* u : All<ZUB_BlockUnion>(_scene)) u->EVT_BLOCK_UNION_COMPLETE.Subscribe<&GameSounds::OnUnionComplete>(this);
  for (ZUB_PickUp* p : All<ZUB_PickUp>(_scene)) p->EVT_PICK_UP.Subscribe<&GameSounds::OnPickUp>(this);
  for (ZUB_Holder* h : All<ZUB_Holder>(_scene)) {
    h->EVT_HOLDER_PAY.Subscribe<&GameSounds::OnHolderPay>(this);
    h->EVT_HOLDER_UNLOCK.Subscribe<&GameSounds::OnUnlock>(this);
  }
  for (ZUB_Shop* s : All<ZUB_Shop>(_scene)) s->EVT_SHOP_BUY.Subscribe<&GameSounds::OnShopBuy>(this);
  for (ZUB_GUI* g : All<ZUB_GUI>(_scene)) g->EVT_BOT_BUY.Subscribe<&GameSounds::OnBotBuy>(this);
  for (kel::Button* b : All<kel::Button>(_scene)) b->on_click.Subscribe<&GameSounds::OnClick>(this);
  // Starting from the current count keeps paint already present from sounding as fresh painting.
  for (ZUB_Dirty* d : All<ZUB_Dirty>(_scene)) _dirties.push_back({d, d->GetCurrent()});
}

void GameSounds::OnLevel(const ZUB_SignalLevel& signal) {
  if (signal.STATE == ZUB_LevelState::win) {
    // Remembered until the end of the frame, so a union's end stays silent whether it was reported
    // before or after the win.
    _won = true;
    Raise(kWin);
  }
}

void GameSounds::OnShopBuy() {
  // One purchase raises two cues, so the table can give spending and upgrading separate sounds.
  Raise(kPurchase);
  Raise(kUpgrade);
}

void GameSounds::OnBotBuy(int32_t) {
  Raise(kPurchase);
  Raise(kBotHired);
}

void GameSounds::AfterLateTicks(float) {
  // Texels painted this frame, on every surface the brushes reach (the worker's and the bots').
  int32_t painted = 0;
  for (Counted& c : _dirties) {
    const ZUB_Dirty* d = c.dirty.Get();
    if (!d) continue;
    const int32_t now = d->GetCurrent();
    if (now > c.last && d->Owner().IsShown()) painted += now - c.last;
    // Updated even when the surface is hidden or its count fell, so skipped changes don't come
    // back later as a burst. From 100 to 130 adds 30; a drop to 0 adds nothing, and counting goes
    // on from 0.
    c.last = now;
  }
  if (painted > 0) Raise(kPainting, static_cast<float>(painted));
  // The last union's end is the win: its fanfare says it.
  if (_union_done && !_won) Raise(kUnionDone);
  _union_done = false;
  _won = false;
}
