#pragma once
// Spins its object steadily for ever, one full turn per `time` seconds.

#include "platform/Describe.h"

namespace hop {

class MyRotScript : public Behaviour {
public:
    float time = 1;

    void start() override;
    static void describe(Describe<MyRotScript>& d);
};

}  // namespace hop
