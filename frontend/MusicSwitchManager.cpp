#include "frontend/MusicSwitchManager.h"

#include "frontend/MusicChannel.h"
#include "platform/Engine.h"
#include "platform/SceneObject.h"

namespace hop {

// The gate opens well after the lookup, so the switch moving to the stored position (which
// calls switched) is not taken for the player's flip.
void MusicSwitchManager::start() {
    schedule(&MusicSwitchManager::userCanChange, 0.11f);
    schedule(&MusicSwitchManager::findMusic, 0.02f);
}

void MusicSwitchManager::findMusic() {
    thisMusic = engine().findFirstByTag(kMusicChannel.tag);
    showStoredChoice(engine(), kMusicChannel, thisMusic.get(), thisSwitch.get());
}

void MusicSwitchManager::userCanChange() { canChangeValue = true; }

void MusicSwitchManager::switched() {
    if (!canChangeValue) return;
    flipStoredChoice(engine(), kMusicChannel, thisMusic.get());
}

void MusicSwitchManager::describe(Describe<MusicSwitchManager>& d) {
    d.name("MusicSwitchManager")
        .summary("The on/off switch of the Music channel")
        .setting("thisSwitch", &MusicSwitchManager::thisSwitch)
        .setting("thisMusic", &MusicSwitchManager::thisMusic)
        .operation("findMusic", &MusicSwitchManager::findMusic)
        .operation("userCanChange", &MusicSwitchManager::userCanChange)
        .operation("switched", &MusicSwitchManager::switched);
}

}  // namespace hop
