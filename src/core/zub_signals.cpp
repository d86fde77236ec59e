/*
 * Asks the container for the display at injection and keeps it.
 */
#include "core/zub_signals.h"

#include "platform/compose/container.h"

void ZUB_Signals::Inject(kel::Container& c) { _gui = c.Resolve<IZUB_Display>(this); }
