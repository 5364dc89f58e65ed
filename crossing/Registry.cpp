// Every behaviour the crossing game offers to scene data.

#include "crossing/Registry.h"

#include "crossing/AppManager.h"
#include "crossing/AutoYposition.h"
#include "crossing/CrocControl.h"
#include "crossing/CtrlButtons.h"
#include "crossing/DeathAnimObj.h"
#include "crossing/Dino_Controller.h"
#include "crossing/ExtraPointsManager.h"
#include "crossing/FroggyControl.h"
#include "crossing/InsManager.h"
#include "crossing/PointsBonusObjectController.h"
#include "crossing/RiverObjects.h"
#include "crossing/RockDisappear.h"
#include "crossing/RowMarkerAutoPosition.h"
#include "crossing/SnakeControl.h"
#include "crossing/SnakeMan.h"
#include "crossing/StgTmeManager.h"
#include "crossing/TimeBonusManager.h"
#include "crossing/TxtFlying.h"
#include "crossing/UI_TextManager.h"
#include "crossing/turtControl.h"
#include "platform/Registry.h"

namespace hop {

// Registers each class by type alone, with no names or settings passed. Classes such as
// FroggyControl give those in their static describe, so a renamed setting is changed there and not
// here. A new behaviour needs its header included above and one line in this list; each class is
// listed once. The registry is only borrowed for the call, and nothing here keeps a reference to
// it.
void registerCrossing(Registry& r) {
    r.add<AppManager>();
    r.add<FroggyControl>();
    r.add<CtrlButtons>();
    r.add<StgTmeManager>();
    r.add<UI_TextManager>();
    r.add<TxtFlying>();
    r.add<TimeBonusManager>();
    r.add<InsManager>();
    r.add<ExtraPointsManager>();
    r.add<PointsBonusObjectController>();
    r.add<DeathAnimObj>();
    r.add<RiverObjects>();
    r.add<turtControl>();
    r.add<CrocControl>();
    r.add<SnakeMan>();
    r.add<SnakeControl>();
    r.add<AutoYposition>();
    r.add<RowMarkerAutoPosition>();
    r.add<RockDisappear>();
    r.add<Dino_Controller>();
}

}  // namespace hop
