#include "shooter/BlletFre.h"

#include "platform/Components.h"
#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "shooter/AlnWveMan.h"
#include "shooter/InvUI_TxtMngr.h"
#include "shooter/MultiScoreManager.h"
#include "shooter/Plyer_Contrl.h"

namespace hop {

void BlletFre::start() {
    rb = object().get<Body>();
    const Vec3 up = object().upAxis();
    if (rb) rb->addForce({up.x * spd, up.y * spd});
}

// Every contact the rules name makes the cannon ready, so with several shots in the air the
// first contact of any of them lets the next one go. An object carries one tag, so at most one
// rule applies; any other tag (a shield, say) lets the shot fly on.
void BlletFre::onTriggerContact(const Contact& contact) {
    SceneObject& other = contact.other;
    const std::string& tag = other.tag();
    if (tag == "Alien0") {
        hitAlien(other, 1, 5, TEXT_Mlt_5);
    } else if (tag == "Alien1") {
        hitAlien(other, 2, 10, TEXT_Mlt_10);
    } else if (tag == "Alien2") {
        hitAlien(other, 3, 15, TEXT_Mlt_15);
    } else if (tag == "Bse") {
        engine().create(Explo_PlyBlletHtBse, other.position());
        Plyer_Contrl::cnFre = true;
        engine().destroy(other);
        endUnlessPowerShot();
    } else if (tag == "UFO") {
        score(15, 75, TEXT_Mlt_75, other.position());
        Plyer_Contrl::cnFre = true;
        MultiScoreManager::plsMulti = true;
        InvUI_TxtMngr::chckScreDisplay = true;
        engine().create(explo_FlyingSaucerHit, other.position());
        engine().destroy(other);
        endUnlessPowerShot();
    } else if (tag == "PtsBns10") {
        hitBonus(other, 10, 50, TEXT_Mlt_50, true);
    } else if (tag == "PtsBns25") {
        hitBonus(other, 25, 125, TEXT_Mlt_125, true);
    } else if (tag == "PtsBns50") {
        hitBonus(other, 50, 250, TEXT_Mlt_250, true);
    } else if (tag == "PtsBns75") {
        hitBonus(other, 75, 375, TEXT_Mlt_375, true);
    } else if (tag == "PtsBns100") {
        hitBonus(other, 100, 500, TEXT_Mlt_500, false);  // the top drop does not charge the meter
    } else if (tag == "SW_SH") {
        takePickup(other, Text_SW_SH, {&Plyer_Contrl::SW_SH_Trigger});
    } else if (tag == "SW_MF") {
        takePickup(other, Text_SW_MF, {&Plyer_Contrl::SW_MF_Trigger, &Plyer_Contrl::MF_Actve});
    } else if (tag == "SW_PB") {
        takePickup(other, Text_SW_PB, {&Plyer_Contrl::PB_Actve});
    } else if (tag == "SW_QF") {
        takePickup(other, Text_SW_QF, {&Plyer_Contrl::SW_QF_Trigger, &Plyer_Contrl::QF_Actve});
    } else if (tag == "SW_UF") {
        takePickup(other, Text_SW_UF, {&Plyer_Contrl::SW_UF_Trigger, &Plyer_Contrl::UF_Actve});
    } else if (tag == "T_Bnd" || tag == "L_Bnd" || tag == "R_Bnd") {
        Plyer_Contrl::cnFre = true;
        engine().destroy(object());
    }
}

// Meeting an alien's shot ends both, a power shot too, for no points.
void BlletFre::onCollisionContact(const Contact& contact) {
    SceneObject& other = contact.other;
    if (!other.hasTag("AlnFre")) return;
    engine().create(Explo_PlyBlletHtBse, other.position());
    Plyer_Contrl::cnFre = true;
    engine().destroy(other);
    engine().destroy(object());
}

// While the multiplier is on a hit is worth its boosted points and shows them as a floating
// text; plain hits show only their burst.
void BlletFre::score(int32_t points, int32_t boosted, const TemplateRef& boostedText, Vec3 at) {
    if (MultiScoreManager::multiIsAlve) {
        InvUI_TxtMngr::presScre += boosted;
        engine().create(boostedText, at);
    } else {
        InvUI_TxtMngr::presScre += points;
    }
}

void BlletFre::hitAlien(SceneObject& alien, int32_t points, int32_t boosted, const TemplateRef& boostedText) {
    const Vec3 at = alien.position();
    engine().create(Explo_AlnDth_Green, at);
    AlnWveMan::cntAlNow = true;
    MultiScoreManager::plsMulti = true;
    Plyer_Contrl::cnFre = true;
    score(points, boosted, boostedText, at);
    InvUI_TxtMngr::chckScreDisplay = true;
    engine().destroy(alien);
    endUnlessPowerShot();
}

void BlletFre::hitBonus(SceneObject& drop, int32_t points, int32_t boosted, const TemplateRef& boostedText,
                        bool charges) {
    const Vec3 at = drop.position();
    Plyer_Contrl::cnFre = true;
    engine().create(Explo_BnsPtsHit, at);
    score(points, boosted, boostedText, at);
    if (charges) MultiScoreManager::plsMulti = true;
    InvUI_TxtMngr::chckScreDisplay = true;
    engine().destroy(drop);
    endUnlessPowerShot();
}

// A pickup scores nothing and ends every shot, a power shot included. The shield's flag is
// for the stage manager; the others are the cannon's.
void BlletFre::takePickup(SceneObject& pickup, const TemplateRef& text, std::initializer_list<bool*> weaponFlags) {
    const Vec3 at = pickup.position();
    engine().create(Explo_AlnDth_Green, at);
    engine().create(Explo_SW, at);
    Plyer_Contrl::cnFre = true;
    for (bool* flag : weaponFlags) *flag = true;
    engine().create(text, at);
    engine().destroy(pickup);
    engine().destroy(object());
}

void BlletFre::endUnlessPowerShot() {
    if (!PBull) engine().destroy(object());
}

void BlletFre::describe(Describe<BlletFre>& d) {
    d.name("BlletFre")
        .summary("A shot of the cannon: its push and the hit rules")
        .setting("spd", &BlletFre::spd)
        .setting("PBull", &BlletFre::PBull)
        .setting("Explo_AlnDth_Green", &BlletFre::Explo_AlnDth_Green)
        .setting("Explo_PlyBlletHtBse", &BlletFre::Explo_PlyBlletHtBse)
        .setting("explo_FlyingSaucerHit", &BlletFre::explo_FlyingSaucerHit)
        .setting("Explo_SW", &BlletFre::Explo_SW)
        .setting("Explo_BnsPtsHit", &BlletFre::Explo_BnsPtsHit)
        .setting("TEXT_Mlt_5", &BlletFre::TEXT_Mlt_5)
        .setting("TEXT_Mlt_10", &BlletFre::TEXT_Mlt_10)
        .setting("TEXT_Mlt_15", &BlletFre::TEXT_Mlt_15)
        .setting("TEXT_Mlt_50", &BlletFre::TEXT_Mlt_50)
        .setting("TEXT_Mlt_75", &BlletFre::TEXT_Mlt_75)
        .setting("TEXT_Mlt_125", &BlletFre::TEXT_Mlt_125)
        .setting("TEXT_Mlt_250", &BlletFre::TEXT_Mlt_250)
        .setting("TEXT_Mlt_375", &BlletFre::TEXT_Mlt_375)
        .setting("TEXT_Mlt_500", &BlletFre::TEXT_Mlt_500)
        .setting("Text_SW_SH", &BlletFre::Text_SW_SH)
        .setting("Text_SW_MF", &BlletFre::Text_SW_MF)
        .setting("Text_SW_PB", &BlletFre::Text_SW_PB)
        .setting("Text_SW_QF", &BlletFre::Text_SW_QF)
        .setting("Text_SW_UF", &BlletFre::Text_SW_UF)
        .reactsToContactWith({"Alien0", "Alien1", "Alien2", "Bse", "UFO", "PtsBns10", "PtsBns25", "PtsBns50",
                              "PtsBns75", "PtsBns100", "SW_SH", "SW_MF", "SW_PB", "SW_QF", "SW_UF", "T_Bnd", "L_Bnd",
                              "R_Bnd", "AlnFre"});
}

}  // namespace hop
