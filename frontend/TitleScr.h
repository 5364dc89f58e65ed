#pragma once
// The title screen asks for as many frames as the platform can give, as the stages do.

#include "platform/Describe.h"

namespace hop {

class TitleScr : public Behaviour {
public:
    void start() override;
    static void describe(Describe<TitleScr>& d);
};

}  // namespace hop
