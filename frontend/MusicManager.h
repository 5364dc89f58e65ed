#pragma once
// Starts the menu music ("Music" channel) in its scene. A scene that asks for a new track
// replaces whatever the channel was playing; any other scene lets the running track play on.

#include "platform/Describe.h"

namespace hop {

class MusicManager : public Behaviour {
public:
    bool changeMusic = false;
    TemplateRef playWhichTrack;  // must carry the tag "Music"

    void start() override;
    /// Creates the new music object; due 0.01 s after the start step.
    void playTrack();
    static void describe(Describe<MusicManager>& d);

private:
    ObjectRef thisTrack;
};

}  // namespace hop
