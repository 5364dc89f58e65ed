/*
 * Asks the tween service for one linear fade to alpha 0 at the start, and leaves removing the
 * object to others.
 */
#include "effects/MyFaScript.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace hop {

void MyFaScript::start() {
    engine().tweens().fadeTo(object(), {{"a", 0}, {"time", disappearTime}, {"easetype", "linear"}, {"delay", dely}});
}

void MyFaScript::describe(Describe<MyFaScript>& d) {
    d.name("MyFaScript").setting("disappearTime", &MyFaScript::disappearTime).setting("dely", &MyFaScript::dely);
}

}  // namespace hop
