// Every behaviour the effects folder offers to scene data.

#include "effects/Registry.h"

#include "effects/AutoDelete.h"
#include "effects/AutoMove.h"
#include "effects/BG_LightManager.h"
#include "effects/BorderRot.h"
#include "effects/ColorChange.h"
#include "effects/ColorLp.h"
#include "effects/Effect_Scale.h"
#include "effects/ExplosionObject.h"
#include "effects/MyAutoShakeScript.h"
#include "effects/MyFaScript.h"
#include "effects/MyRotScript.h"
#include "effects/My_AutoMve.h"
#include "effects/My_GenRot.h"
#include "effects/NewTrale.h"
#include "effects/PingPongScale.h"
#include "effects/TEXT_FlyUp.h"
#include "effects/TrailEffect.h"
#include "effects/UI_TitleButtonMove.h"
#include "platform/Registry.h"

namespace hop {

// Each line makes one behaviour type known to the registry. A new effect needs both its include
// and a line here, since add() is given nothing but the type.
void registerEffects(Registry& r) {
    r.add<AutoMove>();
    r.add<My_AutoMve>();
    r.add<MyAutoShakeScript>();
    r.add<My_GenRot>();
    r.add<MyRotScript>();
    r.add<PingPongScale>();
    r.add<Effect_Scale>();
    r.add<TEXT_FlyUp>();
    r.add<UI_TitleButtonMove>();
    r.add<BorderRot>();
    // BrdrRot has no include under its own name; its declaration arrives with one of the effects
    // headers above.
    r.add<BrdrRot>();
    r.add<MyFaScript>();
    r.add<BG_LightManager>();
    r.add<ColorChange>();
    r.add<ColorLp>();
    r.add<AutoDelete>();
    // MyDelete likewise comes in through another type's header, so removing an include may take
    // away more than one type.
    r.add<MyDelete>();
    r.add<NewTrale>();
    r.add<TrailEffect>();
    r.add<ExplosionObject>();
}

}  // namespace hop
