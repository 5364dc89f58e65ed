/*
 * Plays the sounds of scene objects through the mixer. Activating an object leads to play(), which
 * asks clip() for the sound and then starts it on a free channel or, while its tune is being made,
 * parks it in waiting_. The end of each frame collects finished tunes, follows volume changes and
 * forgets ended sounds. Both playing_ and waiting_ hold plain pointers to objects and sources, so
 * stop() has to run before an object goes away. Loaded clips are cached by name until the system
 * is destroyed.
 */
#include "engine/audio/Audio.h"

#include "engine/content/BackgroundLoader.h"
#include "engine/content/Content.h"
#include "engine/scene/ExactComponent.h"
#include "engine/audio/Synth.h"
#include "engine/scene/World.h"
#include "platform/Components.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <system_error>

namespace hop {

namespace {
constexpr int kChannels = 32;
constexpr int kMostChannels = 256;
constexpr int kBufferSamples = 1024;

int mixerVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

std::vector<int16_t> toStereo16(const std::vector<float>& mono) {
    std::vector<int16_t> out(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i) {
        // Clamping comes first because a value outside the 16-bit range could not be converted. A
        // sample of 0.5 becomes 16383.5 and is stored as 16384; the extremes are 32767 and -32767.
        const float s = std::clamp(mono[i], -1.0f, 1.0f) * 32767.0f;
        const auto v = static_cast<int16_t>(s >= 0 ? s + 0.5f : s - 0.5f);  // to the nearest step
        out[2 * i] = v;
        out[2 * i + 1] = v;
    }
    return out;
}

AudioSystem::AudioSystem(Content& content, Log& log, Opening opening) : content_(content), log_(log) {
    if (opening == Opening::Now) openDevice();
}

void AudioSystem::openDevice() {
    if (tried_) return;
    // Set before anything can fail, so the device is tried once and the log gets one message.
    tried_ = true;
    std::vector<Waiting> waited;
    // The list is taken out first because play() may append to waiting_ again for tunes still to
    // be made.
    waited.swap(waiting_);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.write(std::string("No audio device (") + SDL_GetError() + "): the game plays silently");
        return;
    }
    // Kept apart from open_, so the destructor shuts the subsystem down even when opening the
    // mixer failed.
    subsystem_ = true;
    // No format changes allowed: the mixer then plays exactly the samples made here.
    if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 2, kBufferSamples, nullptr, 0) != 0) {
        log_.write(std::string("No audio device (") + Mix_GetError() + "): the game plays silently");
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    for (const Waiting& w : waited) play(*w.object, *w.source);
}

AudioSystem::~AudioSystem() {
    if (open_) {
        // Channels stop before their chunks are freed, and the chunks go before the mixer closes.
        Mix_HaltChannel(-1);
        for (auto& [name, c] : clips_)
            if (c->chunk) Mix_FreeChunk(c->chunk);
        Mix_CloseAudio();
    }
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Loads a sound on first use and answers from the cache afterwards, a failed one with null.
// Callers pass `making` as false, since the first-use paths only ever set it to true.
Mix_Chunk* AudioSystem::clip(const std::string& name, bool& making) {
    if (auto it = clips_.find(name); it != clips_.end()) {
        making = it->second->making.valid();
        return it->second->chunk;
    }
    auto& c = clips_[name];  // stays empty when loading fails, so the log says it once
    c = std::make_unique<Clip>();
    const auto file = content_.soundFile(name);
    if (!file) {
        log_.write("No sound named '" + name + "' to play");
        return nullptr;
    }
    if (file->extension() == ".txt" && isTuneFile(*file)) {
        c->file = file->generic_string();
        try {
            // The worker gets its own copy of the path and touches no member; its result returns
            // through the future alone.
            c->making = BackgroundLoader::instance().run(
                [tune = *file] { return toStereo16(synthesizeFile(tune, kSampleRate)); });
            making = true;
            return nullptr;
        } catch (const std::system_error&) {
            // No thread to spare: the tune is made here and now instead.
        }
    }
    if (file->extension() == ".txt") {
        try {
            c->samples = toStereo16(synthesizeFile(*file, kSampleRate));
        } catch (const LoadError& e) {
            log_.write(e.what());
            return nullptr;
        }
        // The chunk points into c->samples without copying, so that vector must not change or go
        // while the chunk lives.
        c->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c->samples.data()),
                                     static_cast<Uint32>(c->samples.size() * sizeof(int16_t)));
    } else {
        c->chunk = Mix_LoadWAV(file->string().c_str());
    }
    if (!c->chunk) log_.write("Cannot play '" + file->generic_string() + "': " + Mix_GetError());
    return c->chunk;
}

// Tunes finished on their worker become clips, and the sources waiting for them start.
void AudioSystem::finishMaking() {
    bool finished = false;
    for (auto& [name, c] : clips_) {
        // Waiting for zero seconds only asks whether the tune is done and never holds up the
        // frame.
        if (!c->making.valid() || c->making.wait_for(std::chrono::seconds(0)) != std::future_status::ready) continue;
        finished = true;
        try {
            // get() empties the future even when it throws, so a failed tune counts as tried, not
            // as still being made.
            c->samples = c->making.get();
        } catch (const LoadError& e) {
            log_.write(e.what());
            continue;
        }
        c->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c->samples.data()),
                                     static_cast<Uint32>(c->samples.size() * sizeof(int16_t)));
        if (!c->chunk) log_.write("Cannot play '" + c->file + "': " + Mix_GetError());
    }
    if (!finished) return;
    std::vector<Waiting> still;
    // Sources whose tune failed get neither a chunk nor `making`, and so drop off the list.
    for (const Waiting& w : waiting_) {
        bool making = false;
        Mix_Chunk* chunk = clip(w.source->clip.name, making);
        if (making) still.push_back(w);
        else if (chunk) start(*w.object, *w.source, chunk);
    }
    waiting_ = std::move(still);
}

// Passing -1 only asks for the count. With all 32 channels busy the mixer grows to 64 and channel
// 32, the first new one, is returned; at 256 it gives up with -1. Paused channels count as
// playing, so held sounds keep theirs.
int AudioSystem::freeChannel() {
    const int count = Mix_AllocateChannels(-1);
    for (int ch = 0; ch < count; ++ch)
        if (!Mix_Playing(ch)) return ch;
    if (count >= kMostChannels) return -1;
    Mix_AllocateChannels(count * 2);
    return count;
}

void AudioSystem::play(const SceneObject& object, const AudioSource& source) {
    if (!open_) return;
    bool making = false;
    Mix_Chunk* chunk = clip(source.clip.name, making);
    if (making) waiting_.push_back({&object, &source});
    else if (chunk) start(object, source, chunk);
}

void AudioSystem::start(const SceneObject& object, const AudioSource& source, Mix_Chunk* chunk) {
    const int ch = freeChannel();
    if (ch < 0) return;  // every channel busy: this one sound goes unheard
    // An ended sound may keep its entry until the frame ends. Dropping it here stops the old
    // object's stop() from halting the new sound.
    std::erase_if(playing_, [&](const Playing& p) { return p.channel == ch; });
    // The volume is set before the clip starts, so not one sample plays too loud.
    Mix_Volume(ch, mixerVolume(source.volume));
    if (Mix_PlayChannel(ch, chunk, source.loop ? -1 : 0) < 0) return;
    if (holding_) Mix_Pause(ch);  // it starts when the rest goes on
    playing_.push_back({&object, &source, chunk, ch, source.volume});
}

void AudioSystem::stop(const SceneObject& object) {
    // Waiting entries go as well, or a tune finished later would start for an object already
    // switched off.
    std::erase_if(waiting_, [&](const Waiting& w) { return w.object == &object; });
    std::erase_if(playing_, [&](const Playing& p) {
        if (p.object != &object) return false;
        Mix_HaltChannel(p.channel);
        return true;
    });
}

void AudioSystem::onObjectActivated(SceneObject& object) {
    // After a failed attempt no device will open, so nothing is queued.
    if (tried_ && !open_) return;
    for (const auto& c : object.components()) {
        if (c->typeKey() != &componentTypeKey<AudioSource>) continue;
        const auto& source = static_cast<const AudioSource&>(*c);
        if (!source.playOnWake || source.clip.empty()) continue;
        if (open_) play(object, source);
        else waiting_.push_back({&object, &source});  // until the device opens
    }
}

void AudioSystem::onObjectDeactivated(SceneObject& object) { stop(object); }
void AudioSystem::onObjectRemoved(SceneObject& object) { stop(object); }

void AudioSystem::onFrameEnd(World& world) {
    screenUp_ = world.services().screens().up();
    // Runs before the device check so holding() is right in silence too, and before finishMaking()
    // so tunes starting now are paused.
    hold();
    if (!open_) return;
    finishMaking();
    std::erase_if(playing_, [](Playing& p) {
        // A different chunk on the channel means this sound is over and the channel has been
        // reused.
        if (!Mix_Playing(p.channel) || Mix_GetChunk(p.channel) != p.chunk) return true;
        if (p.source->volume != p.volume) {
            p.volume = p.source->volume;
            Mix_Volume(p.channel, mixerVolume(p.volume));
        }
        return false;
    });
}

void AudioSystem::pause() {
    background_ = true;
    hold();
}

void AudioSystem::resume() {
    background_ = false;
    hold();
}

void AudioSystem::hold() {
    // Either reason is enough: coming back from the background under a service screen keeps the
    // sound held.
    const bool hold = background_ || screenUp_;
    if (hold == holding_) return;
    // Recorded even without a device, so sounds started by a later openDevice() are paused at
    // once.
    holding_ = hold;
    if (!open_) return;
    if (hold) Mix_Pause(-1);
    else Mix_Resume(-1);
}

bool AudioSystem::isWaiting(const SceneObject& object) const {
    return std::any_of(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.object == &object; });
}

int AudioSystem::channelOf(const SceneObject& object) const {
    // The mixer is asked as well, because playing_ is cleared of ended sounds only at the end of a
    // frame.
    for (const Playing& p : playing_)
        if (p.object == &object && Mix_Playing(p.channel) && Mix_GetChunk(p.channel) == p.chunk) return p.channel;
    return -1;
}

}  // namespace hop
