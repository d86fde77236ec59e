/*
 * Turns time spent in the zone into payments and opens what the holder guards once the price is
 * met. OnTriggerStay leads to Pay, which calls Finish on the last payment; Wake calls Finish
 * directly when the save shows the price was paid.
 */
#include "economy/zub_holder.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "unit/zub_unit.h"
#include "core/list_extension.h"
#include "platform/compose/container.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"

void ZUB_Holder::Inject(kel::Container& c) { _storage = c.Resolve<ZUB_Storage>(this); }

void ZUB_Holder::Wake() {
  // Any stored value other than -1 counts as paid. This path raises neither event.
  if (ZUB_Storage* storage = _storage.Get(); storage && storage->Load(SAVE_NAME) != -1) Finish();
  _text = Owner().GetComponentInChildren<kel::TextLabel>();
  _bar = Owner().GetComponentInChildren<kel::Image>();
  ShowPaid();
  if (kel::Image* bar = _bar.Get()) bar->SetFillAmount(0.0f);
}

void ZUB_Holder::ShowPaid() {
  if (kel::TextLabel* text = _text.Get()) text->SetText(std::to_string(_num) + "/" + std::to_string(NUM_NEED));
}

void ZUB_Holder::OnTriggerStay(kel::Collider& other) {
  if (_finished) return;
  DoComponentAction<ZUB_Unit>(other.Owner(), [this](ZUB_Unit* unit) { Pay(unit); });
}

void ZUB_Holder::Pay(ZUB_Unit* unit) {
  _time += GetScene().DeltaTime();
  const int32_t b = static_cast<int32_t>(std::floor(_time * static_cast<float>(NUM_PER_SECOND)));
  if (b <= 0) return;
  const int32_t n = std::min(b, NUM_NEED - _num);
  if (n <= 0) return;  // nothing is due (a price of 0 or less is never paid)
  // Only whole units are charged and the rest of the time is kept: at 10 a second, 0.25 s gives 2
  // and leaves 0.05 s. The time is spent before the unit is asked, so standing there without money
  // builds up no backlog.
  _time -= static_cast<float>(n) / static_cast<float>(NUM_PER_SECOND);
  const int32_t c = unit->DropMoney(n);
  if (c == 0) return;
  _num += c;
  ShowPaid();
  if (kel::Image* bar = _bar.Get()) bar->SetFillAmount(static_cast<float>(_num) / static_cast<float>(NUM_NEED));
  EVT_HOLDER_PAY.Raise(c);
  // Equality is enough because n is capped at the remainder, provided DropMoney returns no more
  // than it was asked for.
  if (_num == NUM_NEED) {
    EVT_HOLDER_UNLOCK.Raise();
    Finish();
  }
}

void ZUB_Holder::Finish() {
  _finished = true;
  for (const auto& o : TO_BORN) {
    if (kel::SceneObject* object = o.Get()) object->SetActive(true);
  }
  for (const auto& o : TO_DIE) {
    if (kel::SceneObject* object = o.Get()) object->SetActive(false);
  }
  if (ZUB_Storage* storage = _storage.Get()) storage->Save(SAVE_NAME, 0);
  kel::log::Info("Destroy");
  GetScene().Destroy(&Owner());
}
