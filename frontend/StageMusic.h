#pragma once
// Starts the in-game music ("GameMusic" channel) in its scene. A scene that asks for a new
// track replaces whatever the channel was playing; any other scene lets the running track
// play on.

#include "platform/Describe.h"

namespace hop {

class StageMusic : public Behaviour {
public:
    bool changTrack = false;
    TemplateRef plyWhMusic;  // must carry the tag "GameMusic"

    void start() override;
    static void describe(Describe<StageMusic>& d);

private:
    /// Creates the new music object; due 0.01 s after the start step.
    void newTrack();

    ObjectRef thisMusic;
};

}  // namespace hop
