#include "frontend/MusicTitle.h"

#include "frontend/MusicChannel.h"
#include "platform/Engine.h"
#include "platform/SceneObject.h"

namespace hop {

// The gate opens well after the lookup, so the switch moving to the stored position (which
// calls switched) is not taken for the player's flip.
void MusicTitle::start() {
    schedule(&MusicTitle::userCouldChange, 0.11f);
    schedule(&MusicTitle::lookMusic, 0.02f);
}

void MusicTitle::lookMusic() {
    thisMus = engine().findFirstByTag(kGameMusicChannel.tag);
    showStoredChoice(engine(), kGameMusicChannel, thisMus.get(), thisSwi.get());
}

void MusicTitle::userCouldChange() { couldAdjustVal = true; }

void MusicTitle::switched() {
    if (!couldAdjustVal) return;
    flipStoredChoice(engine(), kGameMusicChannel, thisMus.get());
}

void MusicTitle::describe(Describe<MusicTitle>& d) {
    d.name("MusicTitle")
        .summary("The on/off switch of the GameMusic channel")
        .setting("thisSwi", &MusicTitle::thisSwi)
        .setting("thisMus", &MusicTitle::thisMus)
        .operation("lookMusic", &MusicTitle::lookMusic)
        .operation("userCouldChange", &MusicTitle::userCouldChange)
        .operation("switched", &MusicTitle::switched);
}

}  // namespace hop
