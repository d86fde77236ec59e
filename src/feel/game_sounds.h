#pragma once
// The game's events as sound events: listens to the level's signals and to its components'
// events (found when the level starts, hidden ones too) and raises the matching events of the
// scene's SoundCues, which the sound table turns into sounds and vibrations. It only listens:
// nothing it does reaches the game's state.
//
// The events, as the table names them (docs/sound.md):
//   piece_into_heap  a piece lands in the worker's heap
//   piece_to_brush   the worker's heap sends a piece to the brush
//   painting         texels being painted (a loop: the amount is texels a frame)
//   stage_done       a block finished a stage
//   union_done       every block of a union finished (not raised with the win)
//   coin_picked_up   a money item reached a pick-up
//   money_paid       money paid into an unlock holder
//   purchase         money spent at a shop station or on a bot
//   upgrade          an upgrade bought at a shop station
//   bot_hired        a helper bot bought
//   unlock           an unlock holder paid in full
//   win              the road repaired
//   click            a button of the interface clicked

#include <cstdint>
#include <vector>

#include "core/zub_signals_types.h"
#include "platform/object/object.h"
#include "platform/scene/scene.h"

class ZUB_Dirty;
class ZUB_PickUp;
class ZUB_Piece;
class ZUB_Stage;

class GameSounds : public kel::SceneSystem {
 public:
  /// Subscriptions are never undone: the events and the signal bus go with the scene, as this does.
  explicit GameSounds(kel::Scene& scene);

  /// Declares every event above with SoundCues (once, at start-up).
  static void DeclareEvents();
  /// Starts listening to the level as it stands (call once it has begun).
  void Attach();

  /// Paint progress of the frame becomes the painting loop's amount; a union's end is raised
  /// unless the frame also won.
  void AfterLateTicks(float dt) override;

 private:
  enum Cue : int {
    kPieceIn, kPieceOut, kPainting, kStageDone, kUnionDone, kCoin, kMoneyPaid, kPurchase, kUpgrade, kBotHired,
    kUnlock, kWin, kClick, kCueCount
  };
  void Raise(Cue cue, float amount = 1.0f);

  void OnLevel(const ZUB_SignalLevel& signal);
  void OnPieceIn(ZUB_Piece*) { Raise(kPieceIn); }
  void OnPieceOut(ZUB_Piece*) { Raise(kPieceOut); }
  void OnStageComplete(ZUB_Stage*) { Raise(kStageDone); }
  void OnUnionComplete() { _union_done = true; }
  void OnPickUp(ZUB_PickUp*, int32_t) { Raise(kCoin); }
  void OnHolderPay(int32_t amount) { Raise(kMoneyPaid, static_cast<float>(amount)); }
  void OnUnlock() { Raise(kUnlock); }
  void OnShopBuy();
  void OnBotBuy(int32_t);
  void OnClick() { Raise(kClick); }

  struct Counted {
    kel::Ref<ZUB_Dirty> dirty;
    int32_t last = 0;
  };

  kel::Scene& _scene;
  int _ids[kCueCount];
  std::vector<Counted> _dirties;
  bool _attached = false;
  bool _union_done = false;
  bool _won = false;
};
