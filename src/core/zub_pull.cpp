/*
 * Reuses copies of one template, with activation itself as the protocol. CreateItem gives each
 * copy an observer whose disable event appends the copy to the free list, so a holder returns a
 * copy just by deactivating it.
 */
#include "core/zub_pull.h"

#include <string>

#include "core/list_extension.h"
#include "platform/log/log.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

void ZUB_PullItemObserver::OnEnable() {
  if (EVT_ON_ACTIVATE.HasSubscribers()) EVT_ON_ACTIVATE.Raise(this);
}

void ZUB_PullItemObserver::OnDisable() {
  if (EVT_ON_DEACTIVATE.HasSubscribers()) EVT_ON_DEACTIVATE.Raise(this);
}

void ZUB_Pull::Wake() {
  for (int32_t i = 0; i < PRECREATED_NUM; ++i) CreateItem(false);
}

// Announces what Wake will clone and how often; the answer is 0 without a template or with a count
// of zero or less.
int64_t ZUB_Pull::CopiesAtWake(const kel::SceneObject*& template_object) const {
  template_object = TEMPLATE.Get();
  return template_object != nullptr && PRECREATED_NUM > 0 ? PRECREATED_NUM : 0;
}

kel::SceneObject* ZUB_Pull::CreateItem(bool active) {
  if (!TEMPLATE) return nullptr;
  kel::SceneObject* copy = GetScene().Clone(*TEMPLATE, nullptr);
  if (!copy) return nullptr;  // the scene has failed, naming why, and stops after this frame
  ++_made;
  auto* observer = copy->AddComponent<ZUB_PullItemObserver>();
  observer->EVT_ON_DEACTIVATE.Subscribe<&ZUB_Pull::OnDeactivateObserver>(this);
  // The subscription must come before this hiding, because the disable event is what files the new
  // copy in _pull.
  if (!active) copy->SetActive(false);
  return copy;
}

kel::SceneObject* ZUB_Pull::Get() {
  while (!_pull.empty()) {
    kel::Ref<kel::SceneObject> item = ListExtension::Pop(_pull);
    if (!item) continue;  // a copy destroyed by someone else: skip it
    item->SetActive(true);
    return item.Get();
  }
  return CreateItem(true);
}

void ZUB_Pull::OnDeactivateObserver(ZUB_PullItemObserver* obj) { _pull.emplace_back(&obj->Owner()); }

void ZUB_Pull::OnDestroy() {
  // Free copies only: those still in use are not in _pull.
  const auto count = static_cast<int64_t>(_pull.size());
  if (count > PRECREATED_NUM) {
    kel::log::Info("ZUB: в число экземпляров в пулле " + Owner().Name() + ": " + std::to_string(count));
  }
}

