#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/zub_signals_types.h"
#include "core/zub_storage.h"
#include "core/izub_upgradeable.h"
#include "economy/zub_upgrade_level.h"
#include "platform/compose/signal_bus.h"
#include "platform/scene/component.h"
#include "platform/compose/event.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/text_label.h"

/// A shop station selling one upgrade path. Buying the next level of `_LEVELS` takes its price
/// from the stored money, hands its value to every upgradeable object of `_UGRADE` and saves the
/// level under `_SAVE_NAME`, which the station applies again at its next start.
class ZUB_Shop : public kel::Component {
 public:
  /// Raised after a level was bought and handed to the upgradeable objects.
  kel::Event<> EVT_SHOP_BUY;
  std::string SAVE_NAME;
  /// Objects upgraded; an entry found without an upgradeable component is cleared.
  std::vector<kel::Ref<kel::SceneObject>> UGRADE;
  std::vector<ZUB_UpgradeLevel> LEVELS;
  kel::Ref<kel::TextLabel> PRICE;
  kel::Ref<kel::TextLabel> VAL;
  kel::Ref<kel::Button> BTN;
  kel::Ref<kel::SceneObject> MAX;
  kel::Ref<ZUB_Storage> _storage;
  kel::SignalBus* _signal = nullptr;
  /// Index of the level bought last, -1 when none; 1 from creation until the first tick.
  int32_t _current_level = 1;

  /// Any interface signal refreshes the labels.
  void OnSignalGui(const ZUB_SignalGui& signal);
  /// The buy button: buys the next level when the money is there.
  void OnClick();
  /// Hands `val` to every upgradeable object.
  void Upgrade(int32_t val);
  /// True when every upgradeable object is ready (an empty list is).
  bool Ready();
  /// Shows the buy button with the next price and value while a level is left to buy and the
  /// objects are ready; shows `_MAX` once the last level is bought.
  void Refresh();

  void Inject(kel::Container& c) override;
  void OnEnable() override;
  void OnDisable() override;
  void FirstTick() override;
  void OnValidate() override;

 private:
  int32_t LevelCount() const { return static_cast<int32_t>(LEVELS.size()); }
  /// The upgradeable component of entry `i`, clearing the entry when it has none.
  IZUB_Upgradeable* Target(size_t i);
};
