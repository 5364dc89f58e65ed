/*
 * Turns input into tweened hops and contacts into outcomes, with one shared lock deciding when a
 * hop may begin. start measures the row height and books the first allowJump; frame reads keys and
 * pad flags and calls hop, which closes the lock and books the calls that reopen it and bring back
 * the resting sprite. Contacts take a separate path: onTriggerContact sorts them by tag and passes
 * deaths, arrivals and pickups to die, reachTarget and collect. Deaths and arrivals end this
 * object and are reported through static flags in AppManager.
 */
#include "crossing/FroggyControl.h"

#include "crossing/AppManager.h"
#include "crossing/CtrlButtons.h"
#include "crossing/UI_TextManager.h"
#include "platform/Components.h"
#include "platform/Engine.h"
#include "platform/Keyboard.h"
#include "platform/SceneHelpers.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace hop {

void FroggyControl::start() {
    // Taps made while no frog was in play are dropped.
    CtrlButtons::Up = false;
    CtrlButtons::Down = false;
    CtrlButtons::Left = false;
    CtrlButtons::Right = false;

    lowerReference = engine().findFirstByTag("BottomReference");
    upperReference = engine().findFirstByTag("TopReference");
    const float bottomY = positionOf(lowerReference).y;
    // Onto the bottom row at once, keeping the spawn marker's x.
    engine().tweens().moveTo(object(), {{"y", bottomY}, {"time", 0}, {"easetype", "easeInOutQuad"}});
    // The lock is static, so it still holds whatever an earlier frog left in it. Closing it here
    // makes this frog wait jmpTme for the allowJump booked below.
    allowedToJump = false;
    // Twelve hops span the distance between the two markers: with the bottom at y -6 and the top
    // at 6, one hop is 1 unit. RowMarkerAutoPosition divides the same distance by 12, so both must
    // change together or hops no longer match the marker rows.
    jumpAmt = (positionOf(upperReference).y - bottomY) / 12;

    rb = object().get<Body>();
    // Kept as the absolute goal that ends each hop's squash, so repeated squashes cannot add up.
    xScal = object().localScale().x;
    yScal = object().localScale().y;
    spriteRend = object().get<Sprite>();
    if (spriteRend) spriteRend->show(frogRestingSprite);
    if (Collider* area = boxTriggerOf(object())) area->enabled = true;
    schedule(&FroggyControl::allowJump, jmpTme);
}

// The lock is read once: every direction present in this frame hops, in the order up, left,
// right, down, each with its full set of requests.
void FroggyControl::frame() {
    // This return comes before any pad flag is cleared, so nothing here drops a tap made while the
    // lock is closed; it can still start a hop later.
    if (!AppManager::isPlaying || !allowedToJump) return;
    const Keyboard& keys = engine().keyboard();
    if (keys.wentDown("space") || CtrlButtons::Up) {
        // Uses the tap up. Left set, the flag would start another hop each time the lock reopens.
        CtrlButtons::Up = false;
        hop(Hop::Up);
    }
    if (keys.wentDown("a") || CtrlButtons::Left) {
        CtrlButtons::Left = false;
        hop(Hop::Left);
    }
    if (keys.wentDown("d") || CtrlButtons::Right) {
        CtrlButtons::Right = false;
        hop(Hop::Right);
    }
    if (keys.wentDown("x") || CtrlButtons::Down) {
        CtrlButtons::Down = false;
        hop(Hop::Down);
    }
}

// The turn takes no time and the move runs along the frog's own axes, so one positive
// offset carries it up, left or right; the down hop backs off while facing up.
void FroggyControl::hop(Hop direction) {
    TweenService& tweens = engine().tweens();
    const bool up = direction == Hop::Up;
    if (up) engine().create(SFX_FroggyJump);

    int angle = 0;
    if (direction == Hop::Left) angle = 90;
    if (direction == Hop::Right) angle = 270;
    // Has to come before the move. At angle 90 the frog's own positive y points left, so an offset
    // of 1 carries it 1 unit left; turned afterwards, it would set off the way it faced before.
    tweens.rotateTo(object(), {{"z", angle}, {"time", 0}, {"easetype", "linear"}});
    const float offset = direction == Hop::Down ? -jumpAmt : jumpAmt;
    tweens.moveBy(object(), {{"y", offset}, {"time", jmpTme}, {"easetype", "easeInOutQuad"}});
    const float squash = up ? 1.15f : 1.25f;
    tweens.scaleBy(object(), {{"x", squash}, {"y", squash}, {"time", 0.2f}, {"easetype", "linear"}});
    // The return begins at 0.15 s, while the 0.2 s squash is still running, and ends last: at 0.3
    // s for an up hop and 0.35 s for the others.
    tweens.scaleTo(object(), {{"x", xScal}, {"y", yScal}, {"time", up ? 0.15f : 0.2f}, {"easetype", "linear"},
                              {"delay", 0.15f}});
    if (!up) engine().create(SFX_FroggyJump);

    allowedToJump = false;
    // Reopens the lock just after the move has ended. With jmpTme at 0.2 that is 0.25 s after the
    // hop starts, or 0.201 s for a hop down.
    schedule(&FroggyControl::allowJump, jmpTme + (direction == Hop::Down ? 0.001f : 0.05f));
    if (spriteRend) spriteRend->show(FrogJumpingSprite);
    // Only up hops pay, and no record is kept of rows already crossed, so stepping down and up
    // again scores once more.
    if (up) {
        engine().create(Text_Jump, object().position());
        UI_TextManager::presentScore += 1;
        UI_TextManager::checkScoreDisplay = true;
    }
    // A fixed time from the start of the hop; it does not follow jmpTme.
    schedule(&FroggyControl::JmpingSpr, 0.275f);
}

// Ends the jump picture, despite its name: it puts the resting sprite back.
void FroggyControl::JmpingSpr() {
    if (spriteRend) spriteRend->show(frogRestingSprite);
}

// Opens the lock without any check. start and hop book it with a delay, so timing alone decides
// when the next hop is possible.
void FroggyControl::allowJump() { allowedToJump = true; }

// Points never come from here: the score texts created below fly to the score display and
// pay there.
void FroggyControl::onTriggerContact(const Contact& contact) {
    SceneObject& other = contact.other;
    const std::string& tag = other.tag();
    if (tag == "MidDetect") {
        // Hops are tweens and leave the body's velocity alone, so without this the drift taken
        // from a river object would go on across the bank.
        if (rb) rb->setVelocity({0, 0});
    } else if (tag == "RiverObject") {
        if (rb) {
            // Zeroed first so that a river object without a body leaves the frog still, not
            // drifting at the speed of the one before.
            rb->setVelocity({0, 0});
            if (const Body* carrier = other.get<Body>()) rb->setVelocity(carrier->velocity());
        }
    } else if (tag == "Kill" || tag == "RoadKill") {
        // A road death is shown where the frog is, a river death where the touched object is; both
        // are put at depth 0.
        const Vec3 at = object().position();
        die(SFX_Crash, DeathAnim_Road, {at.x, at.y, 0});
    } else if (tag == "RiverKill") {
        const Vec3 at = other.position();
        die(SFX_Splash, DeathAnim_River, {at.x, at.y, 0});
    } else if (tag == "Target0") {
        // The flag is passed by reference, so the one tested here is the one reachTarget sets.
        if (!AppManager::target0Done) reachTarget(other, AppManager::target0Done, false);
    } else if (tag == "Target1") {
        if (!AppManager::target1Done) reachTarget(other, AppManager::target1Done, false);
    } else if (tag == "Target2") {
        if (!AppManager::target2Done) reachTarget(other, AppManager::target2Done, false);
    } else if (tag == "Target3") {
        // This target alone passes true, which puts its score text at depth 81 and not at the
        // target's own depth.
        if (!AppManager::target3Done) reachTarget(other, AppManager::target3Done, true);
    } else if (tag == "Fly") {
        collect(other, Explosion_CollectInsect, TEXT_10, SFX_CollectInsect);
    } else if (tag == "Bonus10") {
        collect(other, Explosion_CollectBonus, BNS_TEXT_10, SFX_CollectBonus);
    } else if (tag == "Bonus20") {
        collect(other, Explosion_CollectBonus, BNS_TEXT_20, SFX_CollectBonus);
    } else if (tag == "Bonus30") {
        collect(other, Explosion_CollectBonus, BNS_TEXT_30, SFX_CollectBonus);
    } else if (tag == "Bonus40") {
        collect(other, Explosion_CollectBonus, BNS_TEXT_40, SFX_CollectBonus);
    } else if (tag == "Bonus50") {
        collect(other, Explosion_CollectBonus, BNS_TEXT_50, SFX_CollectBonus);
    }
    // A filled target and every other tag: nothing. A filled target is no wall.
}

// Shared end for road and river. It only raises isDead and removes the frog; no life or score is
// changed here.
void FroggyControl::die(const TemplateRef& sound, const TemplateRef& animation, Vec3 where) {
    engine().create(sound);
    engine().create(animation, where);
    AppManager::isDead = true;
    engine().destroy(object());
}

// Expects a target that is still free, as the caller has checked. The trigger area goes off so
// that an arriving frog is not also touched by something else before it is removed.
void FroggyControl::reachTarget(SceneObject& target, bool& targetDone, bool textAtFront) {
    const Vec3 at = target.position();
    allowedToJump = false;  // no hop in the rest of this frame
    if (Collider* area = boxTriggerOf(object())) area->enabled = false;
    engine().create(Tmpl_SuccessFrog, at);
    AppManager::gotToTarget = true;
    targetDone = true;
    engine().create(TEXT_25, textAtFront ? Vec3{at.x, at.y, 81} : at);
    engine().destroy(object());
}

// Everything appears at the pickup's place, which is copied before the pickup is destroyed. The
// frog's lock and velocity stay as they are, and collecting a fly does not fill the home target it
// sits on.
void FroggyControl::collect(SceneObject& pickup, const TemplateRef& burst, const TemplateRef& text,
                            const TemplateRef& sound) {
    const Vec3 at = pickup.position();
    engine().create(burst, at);
    engine().create(text, {at.x, at.y, 81});
    engine().create(sound);
    engine().destroy(pickup);
}

// The contact list names the same fifteen tags that onTriggerContact tests; a new branch there
// needs its tag here too.
void FroggyControl::describe(Describe<FroggyControl>& d) {
    d.name("FroggyControl")
        .summary("The frog: hops from keys and the pad, and what touching things does to it")
        .reactsToContactWith({"MidDetect", "RiverObject", "Kill", "RoadKill", "RiverKill", "Target0", "Target1", "Target2",
                              "Target3", "Fly", "Bonus10", "Bonus20", "Bonus30", "Bonus40", "Bonus50"})
        .setting("jmpTme", &FroggyControl::jmpTme)
        .setting("SFX_FroggyJump", &FroggyControl::SFX_FroggyJump)
        .setting("frogRestingSprite", &FroggyControl::frogRestingSprite)
        .setting("FrogJumpingSprite", &FroggyControl::FrogJumpingSprite)
        .setting("Text_Jump", &FroggyControl::Text_Jump)
        .setting("SFX_Crash", &FroggyControl::SFX_Crash)
        .setting("SFX_Splash", &FroggyControl::SFX_Splash)
        .setting("SFX_CollectInsect", &FroggyControl::SFX_CollectInsect)
        .setting("SFX_CollectBonus", &FroggyControl::SFX_CollectBonus)
        .setting("DeathAnim_Road", &FroggyControl::DeathAnim_Road)
        .setting("DeathAnim_River", &FroggyControl::DeathAnim_River)
        .setting("Tmpl_SuccessFrog", &FroggyControl::Tmpl_SuccessFrog)
        .setting("TEXT_25", &FroggyControl::TEXT_25)
        .setting("TEXT_10", &FroggyControl::TEXT_10)
        .setting("BNS_TEXT_10", &FroggyControl::BNS_TEXT_10)
        .setting("BNS_TEXT_20", &FroggyControl::BNS_TEXT_20)
        .setting("BNS_TEXT_30", &FroggyControl::BNS_TEXT_30)
        .setting("BNS_TEXT_40", &FroggyControl::BNS_TEXT_40)
        .setting("BNS_TEXT_50", &FroggyControl::BNS_TEXT_50)
        .setting("Explosion_CollectInsect", &FroggyControl::Explosion_CollectInsect)
        .setting("Explosion_CollectBonus", &FroggyControl::Explosion_CollectBonus)
        .shared("allowedToJump", &FroggyControl::allowedToJump)
        .operation("JmpingSpr", &FroggyControl::JmpingSpr)
        .operation("allowJump", &FroggyControl::allowJump);
}

}  // namespace hop
