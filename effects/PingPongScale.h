#pragma once
// Pulses its object: after a delay it grows by a factor and shrinks back, for ever.

#include "platform/Describe.h"

namespace hop {

class PingPongScale : public Behaviour {
public:
    float xScale = 1;
    float yScale = 1;
    float speed = 1;  // the duration of one growth, in seconds
    float delay = 0;

    void start() override;
    void scalePingPong();
    static void describe(Describe<PingPongScale>& d);

private:
    void startScaling();
};

}  // namespace hop
