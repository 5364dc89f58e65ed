#pragma once
// Sound through SDL2_mixer. An AudioSource set to play on wake starts its clip when its
// object becomes active (a looping one keeps going: that is music), follows its source's
// volume every frame and stops when the object is switched off or removed. Clips written as
// text (sounds/*.txt effects, music/*.txt tunes) are synthesized when first played; .wav and
// .ogg files are read as they are.
//
// Every sound holds while the application is in the background or a service screen is up
// over the game, and goes on where it was after.
//
// Without an audio device the system stays silent and says so once in the log; everything
// else behaves the same.

#include "engine/scene/WorldSystem.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace hop {

class Content;
class Log;
struct AudioSource;

class AudioSystem final : public WorldSystem {
public:
    static constexpr int kSampleRate = 44100;

    /// Opens the audio device (and SDL's audio subsystem, closed again by the destructor).
    AudioSystem(Content& content, Log& log);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    bool hasDevice() const { return open_; }

    void onObjectActivated(SceneObject& object) override;
    void onObjectDeactivated(SceneObject& object) override;
    void onObjectRemoved(SceneObject& object) override;
    /// Volumes follow their sources; finished sounds are let go; sound holds while a service
    /// screen is up.
    void onFrameEnd(World& world) override;

    /// The application went to the background, or came back: every sound holds, or goes on.
    void pause();
    void resume();
    /// True while sound holds (the background, a service screen).
    bool holding() const { return holding_; }

    /// The mixer channel playing a clip of this object's, or -1.
    int channelOf(const SceneObject& object) const;

private:
    struct Clip {
        std::vector<int16_t> samples;  // interleaved stereo, when synthesized here
        Mix_Chunk* chunk = nullptr;
    };
    struct Playing {
        const SceneObject* object;
        const AudioSource* source;
        Mix_Chunk* chunk;
        int channel;
        float volume;
    };

    Mix_Chunk* clip(const std::string& name);
    void play(const SceneObject& object, const AudioSource& source);
    void stop(const SceneObject& object);
    int freeChannel();
    /// Holds or lets go of every channel as the reasons to hold say.
    void hold();

    Content& content_;
    Log& log_;
    bool open_ = false;
    bool subsystem_ = false;
    bool background_ = false, screenUp_ = false, holding_ = false;
    std::map<std::string, std::unique_ptr<Clip>, std::less<>> clips_;
    std::vector<Playing> playing_;
};

/// Mono samples from -1 to 1 as the mixer's interleaved 16-bit stereo.
std::vector<int16_t> toStereo16(const std::vector<float>& mono);

}  // namespace hop
