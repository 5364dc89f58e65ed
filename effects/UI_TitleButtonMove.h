#pragma once
// Slides a title button in to its place, overshooting a little, after a delay.

#include "platform/Describe.h"

namespace hop {

class UI_TitleButtonMove : public Behaviour {
public:
    ObjectRef buttonPosition;
    float moveTime = 1;
    float delay = 0;

    void start() override;
    static void describe(Describe<UI_TitleButtonMove>& d);
};

}  // namespace hop
