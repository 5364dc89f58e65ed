/*
 * Connects the scene's controls to a counter, two sounds, the music volume and a turning coin.
 * Hop() and Reset() change hops and then redraw it through showCount(), while frame() does nothing
 * but turn the coin. Each reference is checked before use, so a part left unset drops out and the
 * rest goes on working.
 */
#include "demo/ShowcaseDemo.h"

#include "platform/Components.h"
#include "platform/Engine.h"
#include "platform/Find.h"
#include "platform/SceneObject.h"

#include <cmath>
#include <string>

namespace hop {

// hops is also a setting, so the label must show the count given by the scene, which need not be
// zero.
void ShowcaseDemo::start() { showCount(); }

void ShowcaseDemo::frame() {
    if (SceneObject* coin = spinner.get()) {
        Vec3 r = coin->rotation();
        // The remainder keeps the angle from growing without limit and losing float precision: 350
        // plus a step of 18 gives 8, not 368.
        r.y = std::fmod(r.y + spinSpeed * engine().time().delta, 360.0f);
        coin->setRotation(r);
    }
}

void ShowcaseDemo::Hop() {
    ++hops;
    showCount();
    if (chirp) engine().create(chirp, object().position());
}

void ShowcaseDemo::Reset() {
    hops = 0;
    showCount();
    if (resetSound) engine().create(resetSound, object().position());
}

void ShowcaseDemo::MusicSwitch() {
    const Slider* sw = findComponent<Slider>(musicSwitch);
    AudioSource* tune = findComponent<AudioSource>(music);
    // The slider's value is used directly as the volume, so the tune is not stopped here, only
    // made louder or quieter.
    if (sw && tune) tune->setVolume(sw->value);
}

void ShowcaseDemo::showCount() {
    if (Text* text = findComponent<Text>(label)) text->setText("HOPS: " + std::to_string(hops));
}

void ShowcaseDemo::describe(Describe<ShowcaseDemo>& d) {
    d.name("ShowcaseDemo").summary("The Showcase scene's counter, chirp, music switch and spinning coin")
        .setting("label", &ShowcaseDemo::label)
        .setting("chirp", &ShowcaseDemo::chirp)
        .setting("resetSound", &ShowcaseDemo::resetSound)
        .setting("music", &ShowcaseDemo::music)
        .setting("musicSwitch", &ShowcaseDemo::musicSwitch)
        .setting("spinner", &ShowcaseDemo::spinner)
        .setting("spinSpeed", &ShowcaseDemo::spinSpeed)
        .setting("hops", &ShowcaseDemo::hops)
        .operation("Hop", &ShowcaseDemo::Hop)
        .operation("Reset", &ShowcaseDemo::Reset)
        .operation("MusicSwitch", &ShowcaseDemo::MusicSwitch);
}

}  // namespace hop
