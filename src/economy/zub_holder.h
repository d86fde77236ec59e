#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/zub_storage.h"
#include "platform/physics/collider.h"
#include "platform/scene/component.h"
#include "platform/compose/event.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"

/// An unlock holder: a zone with a price. While the player's unit stands in it, money flows from
/// the unit into the zone at `_NUM_PER_SECOND`; paid in full, it shows `_TO_BORN`, hides
/// `_TO_DIE`, saves 0 under `_SAVE_NAME`, logs "Destroy" and removes itself, and it does all of
/// that again at once at every later start. Partial payment lives in memory only.
class ZUB_Holder : public kel::Component {
 public:
  /// Raised after each payment with the amount taken (not by a holder restored as paid).
  kel::Event<int32_t> EVT_HOLDER_PAY;
  /// Raised once when the last of the price is paid, before the holder opens what it holds.
  kel::Event<> EVT_HOLDER_UNLOCK;
  std::string SAVE_NAME;
  int32_t NUM_NEED = 0;
  int32_t NUM_PER_SECOND = 0;
  std::vector<kel::Ref<kel::SceneObject>> TO_BORN;
  std::vector<kel::Ref<kel::SceneObject>> TO_DIE;
  kel::Ref<ZUB_Storage> _storage;
  /// Seconds of standing not yet turned into payment.
  float _time = 0.0f;
  /// Money paid so far.
  int32_t _num = 0;
  kel::Ref<kel::TextLabel> _text;
  kel::Ref<kel::Image> _bar;
  /// Set once paid: the holder takes nothing more while it waits to be removed.
  bool _finished = false;

  void Inject(kel::Container& c) override;
  void Wake() override;
  void OnTriggerStay(kel::Collider& other) override;

 private:
  void Pay(class ZUB_Unit* unit);
  void Finish();
  void ShowPaid();
};
