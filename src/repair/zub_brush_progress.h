#pragma once
#include <vector>

#include "platform/motion/particle_effect.h"
#include "platform/scene/component.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"
#include "repair/zub_dirty.h"

/// One entry of the progress display: a dirt counter and the object shown while it is followed.
struct ZUB_Progress {
  kel::Ref<ZUB_Dirty> SRC;
  kel::Ref<kel::SceneObject> DST;
};

KEL_RECORD(ZUB_Progress);

/// Shows how far the stage being painted has come: follows the listed dirt counter shown last,
/// with a percentage, a filling bar, and a completed look with a particle burst.
class ZUB_BrushProgress : public kel::Component {
 public:
  kel::Ref<kel::TextLabel> TEXT;
  kel::Ref<kel::SceneObject> OK;
  kel::Ref<kel::SceneObject> BACK;
  std::vector<ZUB_Progress> PROGRESS_LIST;
  kel::Ref<kel::Image> PROGRESS;
  kel::Ref<kel::ParticleEffect> PART;
  kel::Ref<ZUB_Dirty> _dirty;

  void OnDirtyComplete(ZUB_Dirty* dirty);
  void OnEnableDirty(ZUB_Dirty* dirty);
  void OnDisableDirty(ZUB_Dirty* dirty);
  void OnChangeProgress(float progress);

  void Wake() override;

 private:
  const ZUB_Progress* Find(const ZUB_Dirty* dirty) const;
  void Subscribe(ZUB_Dirty& dirty);
  void Unsubscribe(ZUB_Dirty& dirty);
};
