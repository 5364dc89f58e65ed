/*
 * Requests a single looping tween at the start; z counts in turns, so 1 is a whole circle.
 */
#include "effects/MyRotScript.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace hop {

void MyRotScript::start() {
    engine().tweens().rotateBy(object(), {{"z", 1}, {"time", time}, {"easetype", "linear"}, {"looptype", "loop"}});
}

void MyRotScript::describe(Describe<MyRotScript>& d) { d.name("MyRotScript").setting("time", &MyRotScript::time); }

}  // namespace hop
