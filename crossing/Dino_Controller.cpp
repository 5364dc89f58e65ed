/*
 * Turns a key press into a hop made of overlapping tweens and a chain of timed pictures. hop()
 * closes the allowedToJump lock and starts the chain showSprite1, showSprite2, showSprite0,
 * RestartRestingAnim, whose last link opens the lock again. Contacts are handled apart from this:
 * they change the body's velocity or end the dino.
 */
#include "crossing/Dino_Controller.h"

#include "platform/Components.h"
#include "platform/Engine.h"
#include "platform/Keyboard.h"
#include "platform/SceneHelpers.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace hop {

void Dino_Controller::start() {
    // The starting scale is kept so that each hop can return to exactly this size.
    xScal = object().localScale().x;
    yScal = object().localScale().y;
    allowedToJump = true;
    // A hop covers one fourteenth of the height from the dino's starting point to the reference: 7
    // units apart gives hops of 0.5. It is measured once, so later movement does not alter the
    // step.
    jumpAmt = (positionOf(jumpAmtReference).y - object().position().y) / 14;
    rb = object().get<Body>();
}

// Each test reads the lock afresh, so the first key of the four wins the frame.
void Dino_Controller::frame() {
    const Keyboard& keys = engine().keyboard();
    if (keys.wentDown("space") && allowedToJump) hop(0, jumpAmt);
    // The sideways keys pass the same offset as space and differ only in the angle. The x key
    // keeps angle 0 and negates the offset, so the dino backs up without turning round.
    if (keys.wentDown("a") && allowedToJump) hop(90, jumpAmt);
    if (keys.wentDown("d") && allowedToJump) hop(-90, jumpAmt);
    if (keys.wentDown("x") && allowedToJump) hop(0, -jumpAmt);
}

void Dino_Controller::hop(int angle, float offset) {
    TweenService& tweens = engine().tweens();
    if (rb) rb->setVelocity({0, 0});  // a ride ends with every hop
    tweens.rotateTo(object(), {{"z", angle}, {"time", 0}, {"easetype", "linear"}});
    tweens.moveBy(object(), {{"y", offset}, {"time", jmpTme}, {"easetype", "easeInOutQuad"}});
    tweens.scaleBy(object(), {{"x", 1.25f}, {"y", 1.25f}, {"time", 0.2f}, {"easetype", "linear"}});
    // Shrinking begins 0.15 seconds in, just before the 0.2 second growth is over. It aims at the
    // saved scale rather than a relative one, so repeated hops do not add up to a change in size.
    tweens.scaleTo(object(), {{"x", xScal}, {"y", yScal}, {"time", 0.2f}, {"easetype", "linear"}, {"delay", 0.15f}});
    schedule(&Dino_Controller::showSprite1, 0.1f);
    engine().create(SFX_DinoJump);
    // The resting animation is paused so that it does not compete with the hop pictures;
    // RestartRestingAnim sets it going again.
    if (auto* animation = object().get<SpriteAnimation>()) animation->playing = false;
    allowedToJump = false;
}

void Dino_Controller::show(const SpriteRef& picture) {
    if (auto* sprite = object().get<Sprite>()) sprite->show(picture);
}

// The animation times the lock: the next hop is allowed 0.525 s after this one, whatever
// jmpTme says.
void Dino_Controller::showSprite1() {
    show(spri1);
    // The delays add up to the lock time: 0.1 before this picture, then 0.15, 0.15 and 0.125 make
    // 0.525 seconds.
    schedule(&Dino_Controller::showSprite2, 0.15f);
}

void Dino_Controller::showSprite2() {
    show(spri2);
    schedule(&Dino_Controller::showSprite0, 0.15f);
}

void Dino_Controller::showSprite0() {
    show(spri0);
    schedule(&Dino_Controller::RestartRestingAnim, 0.125f);
}

void Dino_Controller::RestartRestingAnim() {
    if (auto* animation = object().get<SpriteAnimation>()) animation->playing = true;
    allowedToJump = true;
}

void Dino_Controller::onTriggerContact(const Contact& contact) {
    SceneObject& other = contact.other;
    // Taking over the carrier's velocity makes the dino drift along with it until the next hop
    // sets the velocity to zero.
    if (other.hasTag("RiverObject"))
        if (const Body* carrier = other.get<Body>(); carrier && rb) rb->setVelocity(carrier->velocity());
    // Tested separately from the river tag, so an object with both tags still kills. The skull is
    // placed first, while the dino's position is at hand.
    if (other.hasTag("Kill")) {
        engine().create(Tmpl_Skull, object().position());
        engine().destroy(object());
    }
}

void Dino_Controller::describe(Describe<Dino_Controller>& d) {
    d.name("Dino_Controller")
        .summary("A hopping dino driven by the keys, riding river objects")
        .reactsToContactWith({"RiverObject", "Kill"})
        .setting("jmpTme", &Dino_Controller::jmpTme)
        .setting("spri0", &Dino_Controller::spri0)
        .setting("spri1", &Dino_Controller::spri1)
        .setting("spri2", &Dino_Controller::spri2)
        .setting("SFX_DinoJump", &Dino_Controller::SFX_DinoJump)
        .setting("jumpAmtReference", &Dino_Controller::jumpAmtReference)
        .setting("Tmpl_Skull", &Dino_Controller::Tmpl_Skull)
        .operation("showSprite1", &Dino_Controller::showSprite1)
        .operation("showSprite2", &Dino_Controller::showSprite2)
        .operation("showSprite0", &Dino_Controller::showSprite0)
        .operation("RestartRestingAnim", &Dino_Controller::RestartRestingAnim);
}

}  // namespace hop
