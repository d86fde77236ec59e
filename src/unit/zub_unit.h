#pragma once
#include <cstdint>

#include "core/zub_pull.h"
#include "core/zub_signals_types.h"
#include "core/zub_storage.h"
#include "platform/compose/signal_bus.h"
#include "platform/physics/character_mover.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

class ZUB_Animation;
class ZUB_Driver;
class ZUB_Input;
class ZUB_Stack;

/// The player's worker root: connects the driver to the screen drag, picks the worker's view
/// for the brush each new stage needs (station equipment when that station is open), takes the
/// worker into a station, and pays money out for unlock holders.
///
/// Views: 0 no brush; 1 rock and 2 asphalt carried without a station; 3 rock and 4 asphalt
/// station equipment.
class ZUB_Unit : public kel::Component {
 public:
  kel::Ref<ZUB_Stack> ASPHALT;
  kel::Ref<ZUB_Stack> ROCK;
  kel::Ref<ZUB_Input> _input;
  kel::Ref<ZUB_Storage> _storage;
  kel::SignalBus* _signal = nullptr;
  kel::Ref<ZUB_Pull> _pull;
  kel::Ref<kel::Transform> _parent;
  kel::Ref<ZUB_Animation> _view;
  kel::Ref<kel::CharacterMover> _char;
  kel::Ref<ZUB_Driver> _driver;

  /// Switches the worker's view to `id`; with `pos`, puts the worker there, facing its way.
  void SetId(int32_t id, kel::Transform* pos);
  /// Pays up to `num` out of the storage's money and returns what was paid; now and then a
  /// money drop is thrown out for show.
  int32_t DropMoney(int32_t num);
  void OnStageChange(const ZUB_SignalStage& signal);

  void Inject(kel::Container& c) override;
  void Wake() override;
  void OnEnable() override;
  void OnDisable() override;
};
