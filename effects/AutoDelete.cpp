/*
 * Hands the removal to the engine's delayed destroy at start. MyDelete inherits that start and
 * only binds deleteTime to another setting name.
 */
#include "effects/AutoDelete.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"

namespace hop {

void AutoDelete::start() { engine().destroy(object(), deleteTime); }

void AutoDelete::describe(Describe<AutoDelete>& d) { d.name("AutoDelete").setting("deleteTime", &AutoDelete::deleteTime); }

void MyDelete::describe(Describe<MyDelete>& d) { d.name("MyDelete").setting("destroyTime", &MyDelete::deleteTime); }

}  // namespace hop
