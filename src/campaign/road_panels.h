#pragma once
// What the campaign adds to a road's interface: the road's number on the heads-up display, and
// the card shown at the win (the road, the time it took, the money earned, "Next road").

#include <cstdint>
#include <string>

#include "platform/object/object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/text_label.h"

/// The campaign's interface objects, made in code on top of the level's own (after them in the
/// scene, so drawn over them). Their paths: "Road number" (the heads-up display's label, top
/// left) and "Road card" with "Road card/Next road" (the button).
class RoadPanels {
 public:
  /// Makes both in `scene`: the label says "Road <road>", the card starts hidden.
  void Make(kel::Scene& scene, int32_t road);
  /// Fills in the card and shows it.
  void ShowCard(int32_t road, double seconds, int32_t earned);
  bool CardShown() const;
  /// The "Next road" button (empty until made).
  kel::Button* NextButton() const { return _next.Get(); }
  /// "7:42" for 462 s, "1:02:03" past an hour; whole seconds, rounded down.
  static std::string Clock(double seconds);

 private:
  kel::Ref<kel::SceneObject> _card;
  kel::Ref<kel::TextLabel> _title;
  kel::Ref<kel::TextLabel> _time;
  kel::Ref<kel::TextLabel> _earned;
  kel::Ref<kel::Button> _next;
};
