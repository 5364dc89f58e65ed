#include "frontend/TitScrnMgr.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"

namespace hop {

namespace {
// The leaderboard behaviour belongs to the online services. The title reaches it through its
// description, by the names it declares (the flag isConncted, the operations LoginToGP and
// ShowLederboard), so the title neither depends on that folder nor breaks without it.
Behaviour* leaderboardOn(SceneObject* holder) {
    if (!holder) return nullptr;
    for (const auto& component : holder->components())
        if (component->description().name == "Nw_Googldrbrd") return dynamic_cast<Behaviour*>(component.get());
    return nullptr;
}

bool signedIn(const Behaviour& leaderboard) {
    const SettingInfo* flag = leaderboard.description().findSetting("isConncted");
    if (!flag) return false;
    const Json value = flag->dump(leaderboard);
    return value.is_boolean() && value.get<bool>();
}
}  // namespace

void TitScrnMgr::start() { lb_Obj = engine().findFirstByTag("MyLBObj"); }

// Signed in, the leaderboard's own ShowLederboard opens the screen (it is the one piece that
// talks to the platform's leaderboard); signed out, only a sign-in starts.
void TitScrnMgr::ShwLderBord() {
    Behaviour* leaderboard = leaderboardOn(lb_Obj.get());
    if (!leaderboard) return;
    if (signedIn(*leaderboard))
        leaderboard->invoke("ShowLederboard");
    else
        leaderboard->invoke("LoginToGP");
}

void TitScrnMgr::describe(Describe<TitScrnMgr>& d) {
    d.name("TitScrnMgr")
        .summary("Opens the online leaderboard, or signs the player in first")
        .setting("lb_Obj", &TitScrnMgr::lb_Obj)
        .operation("ShwLderBord", &TitScrnMgr::ShwLderBord);
}

}  // namespace hop
