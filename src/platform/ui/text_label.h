#pragma once
#include <string>

#include "platform/scene/component.h"

namespace kel {

/// A text label of the interface: holds the text it shows (drawing reads it).
class TextLabel : public Component {
 public:
  std::string text;

  void SetText(std::string value) { text = std::move(value); }
  /// The text as last set (or as the scene gave it).
  const std::string& Text() const { return text; }
};

}  // namespace kel
