// Every behaviour the online services offer to scene data.

#include "services/Registry.h"

#include "platform/Registry.h"
#include "services/LeaderboardUI.h"
#include "services/MyAdInit.h"
#include "services/MyInterstitAds.h"
#include "services/Nw_Googldrbrd.h"
#include "services/SingleCopy.h"

namespace hop {

void registerServices(Registry& r) {
    r.add<MyAdInit>();
    r.add<MyInterstitAds>();
    r.add<Nw_Googldrbrd>();
    r.add<LeaderboardUI>();
    r.add<SingleCopy>();
}

}  // namespace hop
