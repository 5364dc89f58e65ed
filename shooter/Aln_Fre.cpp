/*
 * Resolves what an alien's shot hits by the tag of the other object: the cannon arrives as a
 * collision, while the floor, base pieces and the shield arrive as triggers. Each hit handled here
 * creates a burst and destroys the shot.
 */
#include "shooter/Aln_Fre.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "shooter/Inv_AppManager.h"

namespace hop {

void Aln_Fre::onCollisionContact(const Contact& contact) {
    SceneObject& cannon = contact.other;
    if (!cannon.hasTag("Player")) return;
    engine().create(explo_PlyrHit, cannon.position());
    // Only a shared flag is raised here; no count of lives is changed.
    Inv_AppManager::lfeMinus = true;
    engine().destroy(cannon);
    engine().destroy(object());
}

// The shield is not harmed; a base loses the piece that was touched.
void Aln_Fre::onTriggerContact(const Contact& contact) {
    SceneObject& other = contact.other;
    if (other.hasTag("Floor")) endWithBurst();
    // The burst appears where the shot is, not at the centre of the base piece.
    if (other.hasTag("Bse")) {
        engine().create(explo_AlnFreHitGrd, object().position());
        engine().destroy(other);
        engine().destroy(object());
    }
    if (other.hasTag("Sheld")) endWithBurst();
}

void Aln_Fre::endWithBurst() {
    engine().create(explo_AlnFreHitGrd, object().position());
    engine().destroy(object());
}

void Aln_Fre::describe(Describe<Aln_Fre>& d) {
    d.name("Aln_Fre")
        .summary("An alien's shot: takes the cannon or a base piece, ends on the floor and the shield")
        .setting("explo_AlnFreHitGrd", &Aln_Fre::explo_AlnFreHitGrd)
        .setting("explo_PlyrHit", &Aln_Fre::explo_PlyrHit)
        .reactsToContactWith({"Player", "Floor", "Bse", "Sheld"});
}

}  // namespace hop
