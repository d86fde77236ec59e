#pragma once
// The closing line of a run of a level with metered painting: how many heap pieces were spent
// and how many stamps were painted. Pieces are counted as the carried totals of every heap fall
// between the frame's ticks (taking happens in physics steps, before them) and its late ticks
// (the painter settles stamps there, after them). With --paint-digest a hash of every paint
// texture is printed first, so two runs can be compared texel for texel.

#include <cstdint>
#include <vector>

#include "platform/object/object.h"
#include "platform/scene/scene.h"

class ZUB_Heap;

namespace kel {
class AppExtensions;
}  // namespace kel

/// Counts the pieces spent from every heap of the scene, frame by frame.
class RunReport : public kel::SceneSystem {
 public:
  explicit RunReport(kel::Scene& scene);
  void AfterTicks(float dt) override;
  void AfterLateTicks(float dt) override;
  int64_t PiecesSpent() const { return _spent; }
  /// Stamps made by every paint sphere of the scene so far.
  int64_t Stamps() const;

 private:
  int64_t Carried() const;
  kel::Scene& _scene;
  std::vector<kel::Ref<ZUB_Heap>> _heaps;
  int64_t _before_late = 0;
  int64_t _spent = 0;
};

namespace run_report {

/// Declares --paint-digest and adds the calls that make the report (in a level with metered
/// painting) and print it.
void Install(kel::AppExtensions& app);

}  // namespace run_report
