/*
 * Does for the GameMusic channel what MusicManager does for Music: drops the old track at start
 * and creates the new one a moment later.
 */
#include "frontend/StageMusic.h"

#include "frontend/MusicChannel.h"
#include "platform/SceneObject.h"

namespace hop {

void StageMusic::start() {
    if (!changTrack) return;
    dropRunningTrack(engine(), kGameMusicChannel);
    // MusicTitle looks for the track at 0.02 s, so it must exist by then.
    schedule(&StageMusic::newTrack, 0.01f);
}

void StageMusic::newTrack() { thisMusic = startTrack(engine(), kGameMusicChannel, plyWhMusic); }

void StageMusic::describe(Describe<StageMusic>& d) {
    d.name("StageMusic")
        .summary("Starts a new track on the GameMusic channel, or lets the running one play on")
        .setting("changTrack", &StageMusic::changTrack)
        .setting("plyWhMusic", &StageMusic::plyWhMusic)
        .operation("newTrack", &StageMusic::newTrack);
}

}  // namespace hop
