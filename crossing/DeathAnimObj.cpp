/*
 * Runs a chain of scheduled steps, each showing one picture and naming the step that follows.
 * showAndGoOn holds the shared work, so the order of the animation lies entirely in the Sprite0 to
 * Sprite7 one-liners. The chain does not loop, and its last step destroys the object.
 */
#include "crossing/DeathAnimObj.h"

#include "platform/Components.h"
#include "platform/Engine.h"
#include "platform/SceneObject.h"

namespace hop {

void DeathAnimObj::start() {
    S_Rend = object().get<Sprite>();
    schedule(&DeathAnimObj::Sprite0, 0);
}

void DeathAnimObj::showAndGoOn(const SpriteRef& picture, Step next) {
    // Only the drawing depends on the Sprite component. Without one the steps still follow each
    // other, so the object is removed all the same.
    if (S_Rend) S_Rend->show(picture);
    schedule(next, animTmr);
}

// To add or reorder pictures, change the successor named in these lines; a step that nothing names
// is not reached by the chain.
void DeathAnimObj::Sprite0() { showAndGoOn(Sprit0, &DeathAnimObj::Sprite1); }
void DeathAnimObj::Sprite1() { showAndGoOn(Sprit1, &DeathAnimObj::Sprite2); }
void DeathAnimObj::Sprite2() { showAndGoOn(Sprit2, &DeathAnimObj::Sprite3); }
void DeathAnimObj::Sprite3() { showAndGoOn(Sprit3, &DeathAnimObj::Sprite4); }
void DeathAnimObj::Sprite4() { showAndGoOn(Sprit4, &DeathAnimObj::Sprite5); }
void DeathAnimObj::Sprite5() { showAndGoOn(Sprit5, &DeathAnimObj::Sprite6); }
void DeathAnimObj::Sprite6() { showAndGoOn(Sprit6, &DeathAnimObj::Sprite7); }
// Has no picture of its own: it runs animTmr after Sprit6 appears, giving that picture its full
// time. With animTmr 0.1 the whole animation lasts about 0.7 seconds.
void DeathAnimObj::Sprite7() { engine().destroy(object()); }

void DeathAnimObj::describe(Describe<DeathAnimObj>& d) {
    d.name("DeathAnimObj")
        .summary("Plays the frog's seven death pictures and removes itself")
        .setting("animTmr", &DeathAnimObj::animTmr)
        .setting("Sprit0", &DeathAnimObj::Sprit0)
        .setting("Sprit1", &DeathAnimObj::Sprit1)
        .setting("Sprit2", &DeathAnimObj::Sprit2)
        .setting("Sprit3", &DeathAnimObj::Sprit3)
        .setting("Sprit4", &DeathAnimObj::Sprit4)
        .setting("Sprit5", &DeathAnimObj::Sprit5)
        .setting("Sprit6", &DeathAnimObj::Sprit6)
        .operation("Sprite0", &DeathAnimObj::Sprite0)
        .operation("Sprite1", &DeathAnimObj::Sprite1)
        .operation("Sprite2", &DeathAnimObj::Sprite2)
        .operation("Sprite3", &DeathAnimObj::Sprite3)
        .operation("Sprite4", &DeathAnimObj::Sprite4)
        .operation("Sprite5", &DeathAnimObj::Sprite5)
        .operation("Sprite6", &DeathAnimObj::Sprite6)
        .operation("Sprite7", &DeathAnimObj::Sprite7);
}

}  // namespace hop
