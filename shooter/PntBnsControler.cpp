#include "shooter/PntBnsControler.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"

namespace hop {

// The base is not harmed by a drop landing on it.
void PntBnsControler::onTriggerContact(const Contact& contact) {
    if (!contact.other.hasTag("Floor") && !contact.other.hasTag("Bse")) return;
    engine().create(explo_PtBnsDis, object().position());
    engine().destroy(object());
}

void PntBnsControler::describe(Describe<PntBnsControler>& d) {
    d.name("PntBnsControler")
        .summary("Removes a bonus-point drop with a burst where it lands on the floor or a base")
        .setting("explo_PtBnsDis", &PntBnsControler::explo_PtBnsDis)
        .reactsToContactWith({"Floor", "Bse"});
}

}  // namespace hop
