#include "core/zub_signals.h"

