/*
 * Waits out the delay with a scheduled call, then hands an endless scaling to the tween service.
 * Control runs from start() through scalePingPong() to startScaling(), and no step runs per frame.
 */
#include "effects/PingPongScale.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace hop {

// Even with no delay the pulse begins through the delayed call, after the start step.
void PingPongScale::start() { schedule(&PingPongScale::scalePingPong, delay); }

void PingPongScale::scalePingPong() { startScaling(); }

void PingPongScale::startScaling() {
    engine().tweens().scaleBy(object(), {{"x", xScale}, {"y", yScale}, {"time", speed}, {"easetype", "linear"},
                                         {"looptype", "pingPong"}});
}

// scalePingPong is also offered by name as an operation, so renaming that string affects whatever
// refers to it.
void PingPongScale::describe(Describe<PingPongScale>& d) {
    d.name("PingPongScale")
        .setting("xScale", &PingPongScale::xScale)
        .setting("yScale", &PingPongScale::yScale)
        .setting("speed", &PingPongScale::speed)
        .setting("delay", &PingPongScale::delay)
        .operation("scalePingPong", &PingPongScale::scalePingPong);
}

}  // namespace hop
