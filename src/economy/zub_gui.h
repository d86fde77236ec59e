#pragma once
#include <cstdint>
#include <string>

#include "core/zub_signals_types.h"
#include "core/zub_storage.h"
#include "platform/compose/signal_bus.h"
#include "platform/scene/component.h"
#include "platform/compose/event.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text_label.h"
#include "core/izub_display.h"

/// The heads-up display: the money, the shop panel with its two tabs, and the two helper bots
/// for sale. Interface signals drive it: `refresh` redraws the money, `open_shop` opens the panel
/// on tab 1, `close_shop` closes it. A bought bot is shown at once and at every later start.
///
/// The buttons are the `Button`s on the objects it is given: `_BTN_1` and `_BTN_2` buy the bots,
/// `_BACK_TAB_1` and `_BACK_TAB_2` (shown while their tab is not selected) select their tab.
class ZUB_GUI : public kel::Component, public IZUB_Display {
 public:
  /// Raised after a bot was bought and shown, with its number (1 or 2).
  kel::Event<int32_t> EVT_BOT_BUY;
  static constexpr int32_t kBot1Price = 120;
  static constexpr int32_t kBot2Price = 180;

  kel::Ref<kel::SceneObject> BOT_1;
  kel::Ref<kel::SceneObject> BOT_2;
  kel::Ref<kel::SceneObject> BTN_1;
  kel::Ref<kel::SceneObject> BTN_2;
  kel::Ref<kel::SceneObject> MAX_1;
  kel::Ref<kel::SceneObject> MAX_2;
  kel::Ref<kel::TextLabel> MONEY;
  kel::Ref<kel::SceneObject> SHOP;
  kel::Ref<kel::SceneObject> TAB_1;
  kel::Ref<kel::SceneObject> TAB_2;
  kel::Ref<kel::SceneObject> BACK_TAB_1;
  kel::Ref<kel::SceneObject> BACK_TAB_2;
  kel::Ref<ZUB_Storage> _storage;
  kel::SignalBus* _signal = nullptr;

  /// Buys the first bot for 120 when the money is there; remembered as "BOT_1".
  void OnBuyBot1();
  /// Buys the second bot for 180 when the money is there; remembered as "BOT_2".
  void OnBuyBot2();
  void ShowTab1();
  void ShowTab2();
  /// True while the shop panel is open: the worker waits meanwhile.
  bool IsBusy() const override;
  /// Shows `str` in the money label until the next refresh.
  void LOG(const std::string& str);
  void OnSignalGui(const ZUB_SignalGui& signal);
  /// Writes the stored money into the money label.
  void Refresh();
  /// Opens the panel on tab 1 (an open panel goes back to tab 1).
  void OpenShop();
  /// Closes the panel; the selected tab stays.
  void CloseShop();

  void Inject(kel::Container& c) override;
  void Wake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Buy(int32_t price, const kel::Ref<kel::SceneObject>& bot, const kel::Ref<kel::SceneObject>& max,
           const kel::Ref<kel::SceneObject>& btn, const char* save_name, int32_t number);
  static void ShowBought(const kel::Ref<kel::SceneObject>& bot, const kel::Ref<kel::SceneObject>& max,
                         const kel::Ref<kel::SceneObject>& btn);
  template <auto Method>
  void Listen(const kel::Ref<kel::SceneObject>& object, bool on);
};
