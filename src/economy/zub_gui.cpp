/*
 * Runs the money label, the shop panel and the sale of two bots. Inject must come first, since
 * Wake reads the storage to restore bought bots and OnEnable subscribes to the signal bus. Signals
 * and button clicks then lead to the public methods, and both purchases go through Buy. The
 * panel's own active flag is the only record of whether the shop is open.
 */
#include "economy/zub_gui.h"

#include "platform/compose/container.h"
#include "platform/ui/button.h"

namespace {

// An object that is not set is skipped, so the callers need no checks of their own.
void Show(const kel::Ref<kel::SceneObject>& object, bool active) {
  if (kel::SceneObject* o = object.Get()) o->SetActive(active);
}

}  // namespace

void ZUB_GUI::Inject(kel::Container& c) {
  _storage = c.Resolve<ZUB_Storage>(this);
  _signal = c.Resolve<kel::SignalBus>(this);
}

void ZUB_GUI::Wake() {
  ZUB_Storage* storage = _storage.Get();
  if (!storage) return;
  // A stored 0 means bought, matching what Buy saves; any other value leaves the bot for sale.
  if (storage->Load("BOT_1") == 0) ShowBought(BOT_1, MAX_1, BTN_1);
  if (storage->Load("BOT_2") == 0) ShowBought(BOT_2, MAX_2, BTN_2);
}

// The handler is a template argument, so OnEnable and OnDisable name the same method and the
// unsubscription matches. An object without a Button is skipped.
template <auto Method>
void ZUB_GUI::Listen(const kel::Ref<kel::SceneObject>& object, bool on) {
  kel::SceneObject* o = object.Get();
  kel::Button* button = o ? o->GetComponent<kel::Button>() : nullptr;
  if (!button) return;
  if (on) button->on_click.Subscribe<Method>(this);
  else button->on_click.Unsubscribe<Method>(this);
}

void ZUB_GUI::OnEnable() {
  if (_signal) _signal->Subscribe<&ZUB_GUI::OnSignalGui>(this);
  Listen<&ZUB_GUI::OnBuyBot1>(BTN_1, true);
  Listen<&ZUB_GUI::OnBuyBot2>(BTN_2, true);
  Listen<&ZUB_GUI::ShowTab1>(BACK_TAB_1, true);
  Listen<&ZUB_GUI::ShowTab2>(BACK_TAB_2, true);
}

void ZUB_GUI::OnDisable() {
  if (_signal) _signal->Unsubscribe<&ZUB_GUI::OnSignalGui>(this);
  Listen<&ZUB_GUI::OnBuyBot1>(BTN_1, false);
  Listen<&ZUB_GUI::OnBuyBot2>(BTN_2, false);
  Listen<&ZUB_GUI::ShowTab1>(BACK_TAB_1, false);
  Listen<&ZUB_GUI::ShowTab2>(BACK_TAB_2, false);
}

void ZUB_GUI::OnSignalGui(const ZUB_SignalGui& signal) {
  switch (signal.ACTION) {
    case ZUB_DoGUI::refresh:
      Refresh();
      break;
    case ZUB_DoGUI::open_shop:
      OpenShop();
      break;
    case ZUB_DoGUI::close_shop:
      CloseShop();
      break;
  }
}

void ZUB_GUI::Refresh() {
  ZUB_Storage* storage = _storage.Get();
  kel::TextLabel* label = MONEY.Get();
  if (storage && label) label->SetText(std::to_string(storage->MONEY()));
}

void ZUB_GUI::LOG(const std::string& str) {
  if (kel::TextLabel* label = MONEY.Get()) label->SetText(str);
}

bool ZUB_GUI::IsBusy() const {
  const kel::SceneObject* shop = SHOP.Get();
  return shop && shop->ActiveSelf();
}

void ZUB_GUI::OpenShop() {
  Show(SHOP, true);
  ShowTab1();
}

void ZUB_GUI::CloseShop() { Show(SHOP, false); }

// Exactly one tab is selected: its content shows and its own back button hides, while the other
// back button stays clickable.
void ZUB_GUI::ShowTab1() {
  Show(TAB_1, true);
  Show(BACK_TAB_1, false);
  Show(TAB_2, false);
  Show(BACK_TAB_2, true);
}

void ZUB_GUI::ShowTab2() {
  Show(TAB_1, false);
  Show(BACK_TAB_1, true);
  Show(TAB_2, true);
  Show(BACK_TAB_2, false);
}

void ZUB_GUI::ShowBought(const kel::Ref<kel::SceneObject>& bot, const kel::Ref<kel::SceneObject>& max,
                         const kel::Ref<kel::SceneObject>& btn) {
  Show(bot, true);
  Show(max, true);
  Show(btn, false);
}

// Having exactly the price is enough: with 150, bot 1 at 120 leaves 30, while bot 2 at 180 returns
// with nothing changed. Hiding the button in ShowBought ends the sale. The event comes last, so
// listeners find the money taken and the purchase saved.
void ZUB_GUI::Buy(int32_t price, const kel::Ref<kel::SceneObject>& bot, const kel::Ref<kel::SceneObject>& max,
                  const kel::Ref<kel::SceneObject>& btn, const char* save_name, int32_t number) {
  ZUB_Storage* storage = _storage.Get();
  if (!storage || storage->MONEY() < price) return;
  storage->MONEY(storage->MONEY() - price);
  ShowBought(bot, max, btn);
  storage->Save(save_name, 0);
  EVT_BOT_BUY.Raise(number);
}

void ZUB_GUI::OnBuyBot1() { Buy(kBot1Price, BOT_1, MAX_1, BTN_1, "BOT_1", 1); }

void ZUB_GUI::OnBuyBot2() { Buy(kBot2Price, BOT_2, MAX_2, BTN_2, "BOT_2", 2); }
