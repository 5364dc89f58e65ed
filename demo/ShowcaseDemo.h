#pragma once
// Drives the Showcase scene, the engine's tour of what it can draw and play: a counter label
// that the Hop button raises (with a chirp) and the Reset button clears, a music switch, and a
// coin that spins about its vertical axis.

#include "platform/Behaviour.h"
#include "platform/Describe.h"
#include "platform/Refs.h"

#include <cstdint>

namespace hop {

class ShowcaseDemo : public Behaviour {
public:
    ObjectRef label;        // a Text that shows the count
    TemplateRef chirp;      // a sound object made on each hop
    TemplateRef resetSound;  // and one made when the count is cleared
    ObjectRef music;        // the AudioSource the switch turns on and off
    ObjectRef musicSwitch;  // the two-position Slider
    ObjectRef spinner;      // turned about its vertical axis every frame
    float spinSpeed = 180;  // degrees per second
    int32_t hops = 0;

    void start() override;
    void frame() override;
    void Hop();
    void Reset();
    void MusicSwitch();
    static void describe(Describe<ShowcaseDemo>& d);

private:
    void showCount();
};

}  // namespace hop
