#pragma once
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/debug_draw.h"

namespace kel {

/// A text label. With a UiRect on its object it is drawn in the interface, inside that
/// rectangle; without one it floats in the world at its object's position, facing the camera.
/// Settings: "text", "size" (letter height in reference pixels; in the world, hundredths of a
/// unit), "color" and "outline" (sRGB; an outline with alpha 0 is not drawn) and "alignment"
/// ("left", "center" or "right"; vertically the text is always centred).
class TextLabel : public Component {
 public:
  std::string text;
  float size = 56.0f;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  Color outline{0.18f, 0.12f, 0.08f, 0.0f};
  std::string alignment = "center";

  void SetText(std::string value) { text = std::move(value); }
  /// The text as last set (or as the scene gave it).
  const std::string& Text() const { return text; }
  bool CheckSettings(std::string& error) override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace kel
