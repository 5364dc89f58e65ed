#include "shooter/Plyer_Contrl.h"

#include "platform/Engine.h"
#include "platform/Keyboard.h"
#include "platform/SceneHelpers.h"
#include "platform/SceneObject.h"
#include "shooter/Inv_CtrlButtns.h"

namespace hop {

namespace {

/// One step of the cannon, taken per frame whatever the frame's length.
constexpr float kStep = 1.0f / 9.5f;
/// How close to a reset marker the cannon may begin a step.
constexpr float kEdgeMargin = 0.6f;

bool isOn(const ObjectRef& object) {
    const SceneObject* o = object.get();
    return o && o->activeSelf();
}

void lowerWeaponFlags() {
    Plyer_Contrl::SW_SH_Trigger = false;
    Plyer_Contrl::SW_MF_Trigger = false;
    Plyer_Contrl::SW_QF_Trigger = false;
    Plyer_Contrl::SW_UF_Trigger = false;
    Plyer_Contrl::MF_Actve = false;
    Plyer_Contrl::PB_Actve = false;
    Plyer_Contrl::QF_Actve = false;
    Plyer_Contrl::UF_Actve = false;
}

}  // namespace

// Every new cannon, the first and each replacement, starts ready and with no special weapon.
void Plyer_Contrl::start() {
    scrBnd_Left = engine().findFirstByTag("L_HorizReset");
    scrBnd_Right = engine().findFirstByTag("R_HorizReset");
    cnFre = true;
    lowerWeaponFlags();
    for (const ObjectRef* marker : {&dply_MF_45, &dply_MF_315, &dply_QF0, &dply_QF1, &dply_QF2, &dply_QF3, &dply_PB})
        switchObject(*marker, false);
}

// Keys and buttons add up: the key and the button held together take two steps, each with its
// own edge test.
void Plyer_Contrl::frame() {
    const Keyboard& keys = engine().keyboard();
    if (keys.held("a")) stepLeft();
    if (keys.held("d")) stepRight();
    if (keys.wentDown("space") && cnFre) fire();
    if (Inv_CtrlButtns::Lft) stepLeft();
    if (Inv_CtrlButtns::Rgt) stepRight();
    // A press made while a shot is in the air stays owed until the cannon is ready again.
    if (Inv_CtrlButtns::Fire && cnFre) {
        Inv_CtrlButtns::Fire = false;
        fire();
    }

    if (cnFre) {
        if (!isOn(dply_NrmlFre) && !MF_Actve && !PB_Actve && !QF_Actve) switchObject(dply_NrmlFre, true);
        if (MF_Actve && !isOn(dply_MF_45)) {
            switchObject(dply_NrmlFre, true);
            switchObject(dply_MF_45, true);
            switchObject(dply_MF_315, true);
        }
        if (QF_Actve && !isOn(dply_QF0))
            for (const ObjectRef* muzzle : {&dply_QF0, &dply_QF1, &dply_QF2, &dply_QF3}) switchObject(*muzzle, true);
        if (PB_Actve && !isOn(dply_PB)) switchObject(dply_PB, true);
    }

    // Each timed pickup schedules a switch-off of its own; the first to run ends them all.
    if (SW_MF_Trigger || SW_QF_Trigger || SW_UF_Trigger) {
        SW_MF_Trigger = false;
        SW_QF_Trigger = false;
        SW_UF_Trigger = false;
        schedule(&Plyer_Contrl::TnOffSW, 2.5f);
    }
}

// The test comes before the step, so the last step may carry the cannon up to one step into
// the margin; a step is never shortened.
void Plyer_Contrl::stepLeft() {
    if (positionOf(scrBnd_Left).x + kEdgeMargin < object().position().x) object().translateOwn({-kStep, 0, 0});
}

void Plyer_Contrl::stepRight() {
    if (object().position().x < positionOf(scrBnd_Right).x - kEdgeMargin) object().translateOwn({kStep, 0, 0});
}

void Plyer_Contrl::fire() {
    Engine& e = engine();
    if (MF_Actve) {
        e.create(prf_NrmlFre, positionOf(dply_NrmlFre));
        e.create(MF_Bull45, positionOf(dply_MF_45), 25);
        e.create(MF_Bull315, positionOf(dply_MF_315), 335);
        e.create(SFX_MF);
        switchObject(dply_NrmlFre, false);
        switchObject(dply_MF_45, false);
        switchObject(dply_MF_315, false);
        cnFre = false;
    } else if (!PB_Actve && !QF_Actve) {
        e.create(prf_NrmlFre, positionOf(dply_NrmlFre));
        e.create(SFX_NrmlFre);
        switchObject(dply_NrmlFre, false);
        cnFre = false;
    }
    if (QF_Actve) {
        e.create(QF_Bull0, positionOf(dply_QF0));
        e.create(QF_Bull1, positionOf(dply_QF1));
        e.create(QF_Bull2, positionOf(dply_QF2));
        e.create(QF_Bull3, positionOf(dply_QF3));
        e.create(SFX_QF);
        for (const ObjectRef* muzzle : {&dply_QF0, &dply_QF1, &dply_QF2, &dply_QF3}) switchObject(*muzzle, false);
        cnFre = false;
    }
    // Unlimited fire: ready again at once, without waiting for a contact.
    if (UF_Actve) {
        cnFre = true;
        switchObject(dply_NrmlFre, true);
    }
    if (PB_Actve) {
        PB_Actve = false;
        e.create(PB_Bull, positionOf(dply_NrmlFre));
        e.create(SFX_PB);
        switchObject(dply_PB, false);
        cnFre = false;
    }
}

// Ends every special weapon, the power shot included (its marker stays as it is), and holds
// fire for a second.
void Plyer_Contrl::TnOffSW() {
    lowerWeaponFlags();
    for (const ObjectRef* muzzle : {&dply_MF_45, &dply_MF_315, &dply_QF0, &dply_QF1, &dply_QF2, &dply_QF3})
        switchObject(*muzzle, false);
    cnFre = false;
    schedule(&Plyer_Contrl::AlowFreAftSW, 1.0f);
}

void Plyer_Contrl::AlowFreAftSW() { cnFre = true; }

void Plyer_Contrl::describe(Describe<Plyer_Contrl>& d) {
    d.name("Plyer_Contrl")
        .summary("The player's cannon: moves, fires and carries the special weapons")
        .setting("dply_NrmlFre", &Plyer_Contrl::dply_NrmlFre)
        .setting("prf_NrmlFre", &Plyer_Contrl::prf_NrmlFre)
        .setting("SFX_NrmlFre", &Plyer_Contrl::SFX_NrmlFre)
        .setting("SFX_MF", &Plyer_Contrl::SFX_MF)
        .setting("SFX_QF", &Plyer_Contrl::SFX_QF)
        .setting("SFX_PB", &Plyer_Contrl::SFX_PB)
        .setting("dply_MF_45", &Plyer_Contrl::dply_MF_45)
        .setting("dply_MF_315", &Plyer_Contrl::dply_MF_315)
        .setting("MF_Bull45", &Plyer_Contrl::MF_Bull45)
        .setting("MF_Bull315", &Plyer_Contrl::MF_Bull315)
        .setting("dply_QF0", &Plyer_Contrl::dply_QF0)
        .setting("dply_QF1", &Plyer_Contrl::dply_QF1)
        .setting("dply_QF2", &Plyer_Contrl::dply_QF2)
        .setting("dply_QF3", &Plyer_Contrl::dply_QF3)
        .setting("QF_Bull0", &Plyer_Contrl::QF_Bull0)
        .setting("QF_Bull1", &Plyer_Contrl::QF_Bull1)
        .setting("QF_Bull2", &Plyer_Contrl::QF_Bull2)
        .setting("QF_Bull3", &Plyer_Contrl::QF_Bull3)
        .setting("dply_PB", &Plyer_Contrl::dply_PB)
        .setting("PB_Bull", &Plyer_Contrl::PB_Bull)
        .shared("cnFre", &Plyer_Contrl::cnFre)
        .shared("SW_SH_Trigger", &Plyer_Contrl::SW_SH_Trigger)
        .shared("SW_MF_Trigger", &Plyer_Contrl::SW_MF_Trigger)
        .shared("SW_QF_Trigger", &Plyer_Contrl::SW_QF_Trigger)
        .shared("SW_UF_Trigger", &Plyer_Contrl::SW_UF_Trigger)
        .shared("MF_Actve", &Plyer_Contrl::MF_Actve)
        .shared("QF_Actve", &Plyer_Contrl::QF_Actve)
        .shared("UF_Actve", &Plyer_Contrl::UF_Actve)
        .shared("PB_Actve", &Plyer_Contrl::PB_Actve)
        .operation("TnOffSW", &Plyer_Contrl::TnOffSW)
        .operation("AlowFreAftSW", &Plyer_Contrl::AlowFreAftSW);
}

}  // namespace hop
