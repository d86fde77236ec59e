#pragma once
#include "platform/scene/component.h"

/// Marks a material source: a heap standing in a collider that carries this (on the collider's
/// object or below it) takes pieces.
class ZUB_Sources : public kel::Component {};
