#include "shooter/UFOmovement.h"

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/SceneHelpers.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace hop {

void UFOmovement::start() {
    for (const ObjectRef& p : {attackPosition0, attackPosition1, attackPosition2, attackPosition3, attackPosition4,
                               attackPosition5, attackPosition6, attackPosition7})
        attackPostionList.push_back(p);
    schedule(&UFOmovement::allowMovement, startMovingDelay);
    switchObject(weaponObject, false);
    switchObject(SFX_Object, false);
}

// The weapon cycle starts now, whether or not the UFO has moved yet; the first move comes in
// the next frame step.
void UFOmovement::allowMovement() {
    couldStartMoving = true;
    weaponTimer = static_cast<float>(engine().random().intRange(2, 4));
    schedule(&UFOmovement::turnOnWeapons, weaponTimer);
    switchObject(SFX_Object, true);
}

void UFOmovement::frame() {
    if (!couldStartMoving) return;
    couldStartMoving = false;
    moveUFO();
}

// The position is drawn among the first eight entries of the list, so one drawn twice in a
// row gives a glide that goes nowhere and only takes its time. The fourth glide and the
// departure begin together; a call that finds four glides done departs again.
void UFOmovement::moveUFO() {
    Random& random = engine().random();
    randomAttackPosition = random.intRange(0, 8);
    randomSpeed = random.floatRange(minimumTime, maximumTime);
    if (moveCounter < 4) {
        const size_t entry = static_cast<size_t>(randomAttackPosition);
        const Vec3 to = entry < attackPostionList.size() ? positionOf(attackPostionList[entry]) : object().position();
        engine().tweens().moveTo(object(), {{"position", to}, {"time", randomSpeed}, {"easetype", "linear"}});
        schedule(&UFOmovement::StartPingPongEffect, randomSpeed + 0.1f);
        ++moveCounter;
    }
    if (moveCounter == 4) depart();
}

// The leaving sound plays where its template stands, not at the UFO.
void UFOmovement::depart() {
    engine().create(SFX_UfoRemove);
    engine().tweens().moveBy(object(), {{"y", 20}, {"time", 8}, {"easetype", "easeInCubic"}});
    engine().destroy(object(), 8);
}

// The bob goes up 0.35 along the UFO's own y axis and back, for ever; the hover pause that
// follows reuses randomSpeed.
void UFOmovement::StartPingPongEffect() {
    engine().tweens().moveBy(object(),
                             {{"y", 0.35f}, {"time", 1.75f}, {"easetype", "linear"}, {"looptype", "pingPong"}});
    randomSpeed = engine().random().floatRange(0.1f, 2.0f);
    schedule(&UFOmovement::moveUFO, randomSpeed);
}

void UFOmovement::turnOnWeapons() {
    switchObject(weaponObject, true);
    weaponTimer = static_cast<float>(engine().random().intRange(2, 4));
    schedule(&UFOmovement::turnOffWeapons, weaponTimer);
}

void UFOmovement::turnOffWeapons() {
    switchObject(weaponObject, false);
    weaponTimer = static_cast<float>(engine().random().intRange(2, 4));
    schedule(&UFOmovement::turnOnWeapons, weaponTimer);
}

void UFOmovement::describe(Describe<UFOmovement>& d) {
    d.name("UFOmovement")
        .summary("The roaming UFO: four glides between attack positions, a hover bob, its weapon bursts, its exit")
        .setting("minimumTime", &UFOmovement::minimumTime)
        .setting("maximumTime", &UFOmovement::maximumTime)
        .setting("attackPostionList", &UFOmovement::attackPostionList)
        .setting("attackPosition0", &UFOmovement::attackPosition0)
        .setting("attackPosition1", &UFOmovement::attackPosition1)
        .setting("attackPosition2", &UFOmovement::attackPosition2)
        .setting("attackPosition3", &UFOmovement::attackPosition3)
        .setting("attackPosition4", &UFOmovement::attackPosition4)
        .setting("attackPosition5", &UFOmovement::attackPosition5)
        .setting("attackPosition6", &UFOmovement::attackPosition6)
        .setting("attackPosition7", &UFOmovement::attackPosition7)
        .setting("startMovingDelay", &UFOmovement::startMovingDelay)
        .setting("weaponObject", &UFOmovement::weaponObject)
        .setting("SFX_Object", &UFOmovement::SFX_Object)
        .setting("SFX_UfoRemove", &UFOmovement::SFX_UfoRemove)
        .operation("allowMovement", &UFOmovement::allowMovement)
        .operation("moveUFO", &UFOmovement::moveUFO)
        .operation("StartPingPongEffect", &UFOmovement::StartPingPongEffect)
        .operation("turnOnWeapons", &UFOmovement::turnOnWeapons)
        .operation("turnOffWeapons", &UFOmovement::turnOffWeapons);
}

}  // namespace hop
