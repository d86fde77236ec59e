#include "devtools/devtools_types.h"

#include "devtools/autopaint.h"

void RegisterDevtoolsTypes(kel::Registry&) { autopaint::Install(); }
