/*
 * Carries a channel's stored choice over to the volume of its music object and the position of its
 * switch. The players call dropRunningTrack and, a moment later, startTrack; the switches call
 * showStoredChoice once and then flipStoredChoice for each accepted flip. The preference is what
 * the two sides share, and neither volume nor slider is ever read back.
 */
#include "frontend/MusicChannel.h"

#include "platform/Components.h"
#include "platform/Engine.h"
#include "platform/Find.h"
#include "platform/Preferences.h"
#include "platform/SceneObject.h"

namespace hop {

namespace {
// A scene may hold a switch before any track of its channel has played: then only the
// stored choice changes, and the next track of the channel starts with it.
void setVolume(SceneObject* music, float volume) {
    if (auto* source = findComponent<AudioSource>(music)) source->setVolume(volume);
}
}  // namespace

void dropRunningTrack(Engine& engine, const MusicChannel& channel) {
    if (SceneObject* running = engine.findFirstByTag(channel.tag)) engine.destroy(*running);
}

// Does not look for a track already running, so the caller has to drop that one first or two would
// play together.
SceneObject* startTrack(Engine& engine, const MusicChannel& channel, const TemplateRef& track) {
    SceneObject* music = engine.create(track);
    if (!music) return nullptr;
    // Switched on, the track keeps its template's own volume; 0.47 comes in only through a switch.
    if (engine.prefs().getInt(channel.key) == kMusicOff) setVolume(music, 0);
    engine.keepAcrossScenes(*music);
    return music;
}

void showStoredChoice(Engine& engine, const MusicChannel& channel, SceneObject* music, SceneObject* switchObject) {
    Slider* slider = findComponent<Slider>(switchObject);
    const int32_t stored = engine.prefs().getInt(channel.key);
    if (stored == kMusicOn) {
        setVolume(music, kSwitchedOnVolume);
        if (slider) slider->setValue(1);
    } else if (stored == kMusicOff) {
        setVolume(music, 0);
        if (slider) slider->setValue(0);
    }
}

void flipStoredChoice(Engine& engine, const MusicChannel& channel, SceneObject* music) {
    Preferences& prefs = engine.prefs();
    const int32_t stored = prefs.getInt(channel.key);
    if (stored == kMusicOn) {
        // The choice is stored even when music is null. From 0, one call stores 1 and mutes; the
        // next stores 0 and sets 0.47.
        prefs.setInt(channel.key, kMusicOff);
        setVolume(music, 0);
    } else if (stored == kMusicOff) {
        prefs.setInt(channel.key, kMusicOn);
        setVolume(music, kSwitchedOnVolume);
    }
}

}  // namespace hop
