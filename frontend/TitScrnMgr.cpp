#include "frontend/TitScrnMgr.h"

#include "platform/Engine.h"
#include "platform/Find.h"
#include "platform/GameServices.h"
#include "platform/SceneObject.h"
#include "services/Nw_Googldrbrd.h"

namespace hop {

void TitScrnMgr::start() { lb_Obj = engine().findFirstByTag("MyLBObj"); }

// Signed in, the press opens the platform's leaderboard screen; signed out, it only starts a
// sign-in, and the player presses again once that has gone through.
void TitScrnMgr::ShwLderBord() {
    Nw_Googldrbrd* leaderboard = findComponent<Nw_Googldrbrd>(lb_Obj);
    if (!leaderboard) return;
    if (leaderboard->isConncted)
        engine().gameServices().showLeaderboard();
    else
        leaderboard->LoginToGP();
}

void TitScrnMgr::describe(Describe<TitScrnMgr>& d) {
    d.name("TitScrnMgr")
        .summary("Opens the online leaderboard, or signs the player in first")
        .setting("lb_Obj", &TitScrnMgr::lb_Obj)
        .operation("ShwLderBord", &TitScrnMgr::ShwLderBord);
}

}  // namespace hop
