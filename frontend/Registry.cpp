// Every behaviour the front end offers to scene data.

#include "frontend/Registry.h"

#include "frontend/FirstTimeHint.h"
#include "frontend/GamePaused.h"
#include "frontend/LeaveApp.h"
#include "frontend/LoadScreen.h"
#include "frontend/MusicManager.h"
#include "frontend/MusicSwitchManager.h"
#include "frontend/MusicTitle.h"
#include "frontend/PopupPanel.h"
#include "frontend/Private.h"
#include "frontend/RateButton.h"
#include "frontend/ScreenMang.h"
#include "frontend/StageMusic.h"
#include "frontend/TitScrnMgr.h"
#include "frontend/TitleScr.h"
#include "platform/Registry.h"

namespace hop {

// Each behaviour is passed as a type, with no instance, so what the registry learns of it has to
// come from the type itself. A new front-end behaviour needs its header included above and a line
// here.
void registerFrontend(Registry& r) {
    r.add<ScreenMang>();
    r.add<LoadScreen>();
    r.add<TitleScr>();
    r.add<TitScrnMgr>();
    r.add<LeaveApp>();
    r.add<Private>();
    r.add<RateButton>();
    r.add<PopupPanel>();
    r.add<FirstTimeHint>();
    r.add<GamePaused>();
    // MusicManager and MusicSwitchManager work on kMusicChannel, StageMusic and MusicTitle on
    // kGameMusicChannel.
    r.add<MusicManager>();
    r.add<StageMusic>();
    r.add<MusicSwitchManager>();
    r.add<MusicTitle>();
}

}  // namespace hop
