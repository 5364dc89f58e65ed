#pragma once
// Swings a sprite, interface image or text between two colours, one second each way, after a
// start delay. What is shown lags the computation by one frame: the first frame shows the
// starting colour, transparent black.

#include "platform/Describe.h"

namespace hop {

class ColorLp : public Behaviour {
public:
    Color col0{1, 1, 1, 1};
    Color col1{1, 1, 1, 1};
    bool isNotUI = false;
    bool isTextUI = false;
    bool isTxt = false;
    float dly = 0;

    void start() override;
    void frame() override;
    void Staart();
    static void describe(Describe<ColorLp>& d);

private:
    Color lerpedColor{0, 0, 0, 0};
    bool cnLrp = false;
};

}  // namespace hop
