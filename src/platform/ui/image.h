#pragma once
#include "platform/scene/component.h"

namespace kel {

/// An image of the interface with a fill fraction (a bar that fills from one side).
class Image : public Component {
 public:
  /// The fraction shown, 0..1.
  float fill = 1.0f;

  /// Sets the fill fraction, held within 0..1 (a non-number counts as 0).
  void SetFillAmount(float amount);
  float FillAmount() const { return fill; }

  bool CheckSettings(std::string& error) override;
};

}  // namespace kel
