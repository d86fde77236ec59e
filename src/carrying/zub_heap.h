#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "carrying/zub_piece.h"
#include "core/izub_upgradeable.h"
#include "platform/scene/component.h"
#include "platform/compose/event.h"

/// The load of material pieces a worker carries. Standing in a material source it takes pieces
/// in batches of up to `_CNT`, `_PAUSE` seconds apart, until its usable slots are full; the brush
/// spends them one at a time. Its capacity is a level of `_LEVELS`, raised by a shop.
///
/// Empty usable slots wait in `_stack` (filled from the front), filled ones in `_ready` (spent
/// from the back); a spent slot goes to the back of `_stack`, so a refill first uses the slots
/// that have been empty longest.
class ZUB_Heap : public kel::Component, public IZUB_Upgradeable {
 public:
  kel::Event<> EVT_HEAP_EMPTY;
  kel::Event<> EVT_HEAP_FULL;
  float SPEED_ROCK_PART = 0.75f;
  float PAUSE = 0.0f;
  int32_t CNT = 5;
  std::vector<kel::Ref<ZUB_Piece>> ROCKS;
  std::vector<int32_t> LEVELS;
  bool _cheat = false;
  std::vector<kel::Ref<ZUB_Piece>> _stack;
  std::vector<kel::Ref<ZUB_Piece>> _ready;
  float _time = 0.0f;
  int32_t _current_level = 0;

  int32_t GetLevel() const { return _current_level; }
  /// Switches the capacity level; raising it adds the new slots as empty ones, lowering it keeps
  /// every carried piece. A level outside `_LEVELS` is ignored.
  void SetLevel(int32_t lev);
  /// Share of the worker's speed that a load of 100 pieces takes away.
  float SpeedRockPart() const { return SPEED_ROCK_PART; }
  /// Carried pieces; may exceed MaxPieces after the level was lowered.
  int32_t CountPieces() const { return static_cast<int32_t>(_ready.size()); }
  /// Capacity at the current level (0 for a heap without levels).
  int32_t MaxPieces() const;
  bool HavePiece() const { return !_ready.empty(); }
  /// Gives the newest piece away: it flies to `trg`. Raises EVT_HEAP_EMPTY whenever this leaves
  /// the heap empty (also when it was empty already); false when there was nothing to give.
  /// With the cheat switch on nothing is ever used up and every spend succeeds.
  bool SpendPiece(kel::Transform& trg);
  /// Always true: the heap never blocks a purchase.
  bool Ready() override { return true; }
  /// The shop's value is the capacity level.
  void Upgrade(int32_t val) override { SetLevel(val); }

  bool CheckSettings(std::string& error) override;
  void Inject(kel::Container& c) override;
  void OnEnable() override;
  void OnDisable() override;
  void Tick() override;
  void OnTriggerStay(kel::Collider& other) override;

 private:
  /// Capacity of level `lev`, clamped to the slots there are.
  size_t Capacity(int32_t lev) const;
  void TakeBatch(kel::Transform& source);
};
