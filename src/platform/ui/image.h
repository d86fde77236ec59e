#pragma once
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/debug_draw.h"

namespace kel {

/// An image of the interface with a fill fraction (a bar that fills from one side). It covers
/// its object's UiRect: a colour (sRGB with alpha), an optional PNG texture multiplied in, and
/// rounded corners.
class Image : public Component {
 public:
  /// The fraction shown, 0..1.
  float fill = 1.0f;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  /// A PNG file, relative to the working folder or to assets/; empty for a plain colour.
  std::string texture;
  /// Corner radius in reference pixels (half the smaller side makes a pill or a circle).
  float corner_radius = 0.0f;
  /// "horizontal" fills from the left, "vertical" from the bottom.
  std::string fill_method = "horizontal";

  /// Sets the fill fraction, held within 0..1 (a non-number counts as 0).
  void SetFillAmount(float amount);
  float FillAmount() const { return fill; }

  bool CheckSettings(std::string& error) override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace kel
