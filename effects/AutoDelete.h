#pragma once
// Removes its object a set time after it comes to life. Scene data knows the same behaviour
// under two names: AutoDelete (deleteTime) and MyDelete (destroyTime).

#include "platform/Describe.h"

namespace hop {

class AutoDelete : public Behaviour {
public:
    float deleteTime = 1;

    void start() override;
    static void describe(Describe<AutoDelete>& d);
};

/// The same lifetime under its other name; `destroyTime` is the lifetime field.
class MyDelete : public AutoDelete {
public:
    static void describe(Describe<MyDelete>& d);
};

}  // namespace hop
