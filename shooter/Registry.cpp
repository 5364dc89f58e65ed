// Every behaviour the shooter game offers to scene data.

#include "shooter/Registry.h"

#include "platform/Registry.h"
#include "shooter/AlienAnimate.h"
#include "shooter/AlnWveMan.h"
#include "shooter/Aln_Fre.h"
#include "shooter/BlletFre.h"
#include "shooter/BnsPtsMang.h"
#include "shooter/BseManager.h"
#include "shooter/FlyingSaucer.h"
#include "shooter/InvUI_TxtMngr.h"
#include "shooter/Inv_AppManager.h"
#include "shooter/Inv_CtrlButtns.h"
#include "shooter/MultiScoreManager.h"
#include "shooter/Plyer_Contrl.h"
#include "shooter/PntBnsControler.h"
#include "shooter/Sheld.h"
#include "shooter/WeaponPickupDrops.h"
#include "shooter/UFOmovement.h"

namespace hop {

// A behaviour is added by its type alone, so its header has to be included above. A new behaviour
// needs both the include and a line here; with the include alone it compiles but is not added to
// the registry.
void registerShooter(Registry& r) {
    r.add<Inv_AppManager>();
    r.add<InvUI_TxtMngr>();
    r.add<Plyer_Contrl>();
    r.add<Inv_CtrlButtns>();
    r.add<AlnWveMan>();
    r.add<AlienAnimate>();
    r.add<Aln_Fre>();
    r.add<BlletFre>();
    r.add<MultiScoreManager>();
    r.add<Sheld>();
    r.add<BseManager>();
    r.add<BnsPtsMang>();
    // This type is declared in WeaponPickupDrops.h, the one header here that is not named after
    // its behaviour.
    r.add<SpecialWeaponManager>();
    r.add<FlyingSaucer>();
    r.add<PntBnsControler>();
    r.add<UFOmovement>();
}

}  // namespace hop
