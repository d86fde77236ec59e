#pragma once
#include "platform/scene/component.h"

/// Reveals the mesh renderer of whatever on layer 7 enters its trigger contact.
class Draw3 : public kel::Component {
 public:
  void OnTriggerEnter(kel::Collider& other) override;
};
