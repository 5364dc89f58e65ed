#pragma once
// The title screen's leaderboard button. It opens the online leaderboard when the player is
// signed in, and otherwise only starts a sign-in: the player presses again once signed in.
// The leaderboard behaviour sits on the object tagged "MyLBObj"; without it the button does
// nothing.

#include "platform/Describe.h"

namespace hop {

class TitScrnMgr : public Behaviour {
public:
    ObjectRef lb_Obj;  // replaced at start by the first object tagged "MyLBObj"

    void start() override;
    /// Bound to the button.
    void ShwLderBord();
    static void describe(Describe<TitScrnMgr>& d);
};

}  // namespace hop
