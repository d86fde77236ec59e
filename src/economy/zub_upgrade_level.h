#pragma once
#include <cstdint>

#include "platform/scene/registry.h"

/// One level of a shop's upgrade path: the value handed to the upgraded objects and its price.
struct ZUB_UpgradeLevel {
  int32_t VAL = 0;
  int32_t PRICE = 0;
};

KEL_RECORD(ZUB_UpgradeLevel);
