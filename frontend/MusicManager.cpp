/*
 * Replaces the Music channel's track in two steps, dropping the old one at start and creating the
 * new one shortly after, or does nothing when changeMusic is off.
 */
#include "frontend/MusicManager.h"

#include "frontend/MusicChannel.h"
#include "platform/SceneObject.h"

namespace hop {

void MusicManager::start() {
    if (!changeMusic) return;
    dropRunningTrack(engine(), kMusicChannel);
    // Due before the 0.02 s lookup in MusicSwitchManager, which therefore finds the new track.
    schedule(&MusicManager::playTrack, 0.01f);
}

void MusicManager::playTrack() { thisTrack = startTrack(engine(), kMusicChannel, playWhichTrack); }

void MusicManager::describe(Describe<MusicManager>& d) {
    d.name("MusicManager")
        .summary("Starts a new track on the Music channel, or lets the running one play on")
        .setting("changeMusic", &MusicManager::changeMusic)
        .setting("playWhichTrack", &MusicManager::playWhichTrack)
        .operation("playTrack", &MusicManager::playTrack);
}

}  // namespace hop
