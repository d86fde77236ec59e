// Compiled by the boundary tests with a game folder's flags: a game file that includes the header
// named by KELDRON_PROBE_HEADER must not compile; with none it must.
#ifdef KELDRON_PROBE_HEADER
#include KELDRON_PROBE_HEADER
#endif
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"

int main() { return 0; }
