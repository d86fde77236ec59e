/*
 * Sells the levels of one upgrade path in order, keeping the level reached as an index into the
 * level table. A click on the buy button pays, advances that index, hands over the new value,
 * redraws and saves. FirstTick reads the saved index back and must run before the index means
 * anything, which is why OnEnable refreshes only a started shop.
 */
#include "economy/zub_shop.h"

#include "platform/compose/container.h"
#include "platform/scene/registry.h"

void ZUB_Shop::Inject(kel::Container& c) {
  _storage = c.Resolve<ZUB_Storage>(this);
  _signal = c.Resolve<kel::SignalBus>(this);
}

void ZUB_Shop::OnEnable() {
  if (_signal) _signal->Subscribe<&ZUB_Shop::OnSignalGui>(this);
  if (kel::Button* btn = BTN.Get()) btn->on_click.Subscribe<&ZUB_Shop::OnClick>(this);
  // A shop shown again (its panel reopened) missed every refresh while hidden.
  if (Started()) Refresh();
}

void ZUB_Shop::OnDisable() {
  if (_signal) _signal->Unsubscribe<&ZUB_Shop::OnSignalGui>(this);
  if (kel::Button* btn = BTN.Get()) btn->on_click.Unsubscribe<&ZUB_Shop::OnClick>(this);
}

void ZUB_Shop::FirstTick() {
  const int32_t saved = _storage ? _storage->Load(SAVE_NAME) : -1;
  // A saved index past the table (levels removed since) restores the last level; anything below
  // -1 means nothing bought.
  _current_level = saved < -1 ? -1 : saved >= LevelCount() ? LevelCount() - 1 : saved;
  // Only the restored level's own value is handed over, not those of the levels below it.
  if (_current_level >= 0) Upgrade(LEVELS[static_cast<size_t>(_current_level)].VAL);
  Refresh();
}

void ZUB_Shop::OnSignalGui(const ZUB_SignalGui&) { Refresh(); }

IZUB_Upgradeable* ZUB_Shop::Target(size_t i) {
  kel::SceneObject* object = UGRADE[i].Get();
  if (!object) return nullptr;
  auto* target = object->GetComponent<IZUB_Upgradeable>();
  // Clearing the entry lets later calls stop at the null check above without another component
  // search.
  if (!target) UGRADE[i].Reset();
  return target;
}

void ZUB_Shop::Upgrade(int32_t val) {
  for (size_t i = 0; i < UGRADE.size(); ++i) {
    if (IZUB_Upgradeable* target = Target(i)) target->Upgrade(val);
  }
}

bool ZUB_Shop::Ready() {
  for (size_t i = 0; i < UGRADE.size(); ++i) {
    IZUB_Upgradeable* target = Target(i);
    // Entries without a target don't hold the shop back.
    if (target && !target->Ready()) return false;
  }
  return true;
}

void ZUB_Shop::Refresh() {
  // With three levels this can hold at indices -1, 0 and 1; at 2 nothing is left to buy.
  const bool can_buy = Ready() && _current_level < LevelCount() - 1;
  if (kel::Button* btn = BTN.Get()) btn->Owner().SetActive(can_buy);
  if (can_buy) {
    const ZUB_UpgradeLevel& next = LEVELS[static_cast<size_t>(_current_level + 1)];
    if (kel::TextLabel* price = PRICE.Get()) price->SetText("$" + std::to_string(next.PRICE));
    if (kel::TextLabel* val = VAL.Get()) val->SetText("+" + std::to_string(next.VAL));
  }
  if (kel::SceneObject* max = MAX.Get()) max->SetActive(_current_level >= LevelCount() - 1);
}

void ZUB_Shop::OnClick() {
  ZUB_Storage* storage = _storage.Get();
  const int32_t next = _current_level + 1;
  if (!storage || next < 0 || next >= LevelCount()) return;
  // Money equal to the price is enough: 50 buys a level costing 50 and leaves 0.
  if (storage->MONEY() < LEVELS[static_cast<size_t>(next)].PRICE) return;
  // The index moves before Refresh runs, so the labels already offer the level after this one.
  _current_level = next;
  const ZUB_UpgradeLevel& level = LEVELS[static_cast<size_t>(_current_level)];
  storage->MONEY(storage->MONEY() - level.PRICE);
  Upgrade(level.VAL);
  Refresh();
  storage->Save(SAVE_NAME, _current_level);
  EVT_SHOP_BUY.Raise();
}

void ZUB_Shop::OnValidate() {
  for (size_t i = 0; i < UGRADE.size(); ++i) Target(i);
}

