#pragma once
// The title screen's quit button.

#include "platform/Describe.h"

namespace hop {

class LeaveApp : public Behaviour {
public:
    /// Bound to the button: quits the application.
    void leave();
    static void describe(Describe<LeaveApp>& d);
};

}  // namespace hop
