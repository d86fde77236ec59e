#pragma once
#include <cstdint>
#include <vector>

#include "platform/scene/component.h"
#include "platform/compose/event.h"
#include "platform/scene/scene_object.h"

/// Added to every pooled copy (and placed by hand on bot target points): reports showing and hiding.
class ZUB_PullItemObserver : public kel::Component {
 public:
  kel::Event<ZUB_PullItemObserver*> EVT_ON_DEACTIVATE;
  kel::Event<ZUB_PullItemObserver*> EVT_ON_ACTIVATE;

  void OnEnable() override;
  void OnDisable() override;
};

/// A pool of inactive copies of one template. Get hands out a copy; deactivating it gives it back.
class ZUB_Pull : public kel::Component {
 public:
  kel::Ref<kel::SceneObject> TEMPLATE;
  int32_t PRECREATED_NUM = 1;
  std::vector<kel::Ref<kel::SceneObject>> _pull;
  /// Copies made so far, free or in use (the pool never destroys one).
  int32_t _made = 0;

  /// An active copy: the last one returned, or a new one when none is free; null when no copy
  /// can be made (no template, or one the scene cannot clone).
  kel::SceneObject* Get();
  kel::SceneObject* CreateItem(bool active);
  /// The return path: the observer's object goes to the end of the free list.
  void OnDeactivateObserver(ZUB_PullItemObserver* obj);

  void Wake() override;
  void OnDestroy() override;
  int64_t CopiesAtWake(const kel::SceneObject*& template_object) const override;
};
