#include "core/zub_signals.h"

KEL_COMPONENT(ZUB_Signals);
