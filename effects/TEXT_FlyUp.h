#pragma once
// A score text that fades out over two seconds while it flies up, down, or off to the upper left.

#include "platform/Describe.h"

namespace hop {

class TEXT_FlyUp : public Behaviour {
public:
    bool flyUp = false;
    bool flyDown = false;

    void start() override;
    static void describe(Describe<TEXT_FlyUp>& d);
};

}  // namespace hop
