#pragma once
#include "platform/scene/component.h"

/// Marks a road block's display object, which the block hides when it completes.
class ZUB_BlockGui : public kel::Component {};

/// Marks the object a road block hides at wake and shows once it is complete.
class ZUB_BlockLines : public kel::Component {};
