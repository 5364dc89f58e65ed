// Every behaviour the demo folder offers to scene data.

#include "demo/Registry.h"

#include "demo/ShowcaseDemo.h"
#include "platform/Registry.h"

namespace hop {

void registerDemo(Registry& r) { r.add<ShowcaseDemo>(); }

}  // namespace hop
