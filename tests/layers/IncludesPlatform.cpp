// A crossing behaviour written as it should be: the platform, the layers below and its own
// folder. The build must accept it, so the refusals above are the layers' doing.
#include "crossing/AppManager.h"
#include "effects/AutoDelete.h"
#include "platform/Behaviour.h"
#include "platform/Components.h"

namespace hop {
int layerProbeBuilds() { return 0; }
}  // namespace hop
