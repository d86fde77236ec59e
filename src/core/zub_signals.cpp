/*
 * Fills the hub's display handle from the container at injection.
 */
#include "core/zub_signals.h"

#include "economy/zub_gui.h"
#include "platform/compose/container.h"

void ZUB_Signals::Inject(kel::Container& c) { _gui = c.Resolve<ZUB_GUI>(this); }
