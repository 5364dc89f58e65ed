#pragma once
// Sound through SDL2_mixer. An AudioSource set to play on wake starts its clip when its
// object becomes active (a looping one keeps going: that is music), follows its source's
// volume every frame and stops when the object is switched off or removed. Clips written as
// text (sounds/*.txt effects, music/*.txt tunes) are synthesized when first played; .wav and
// .ogg files are read as they are.
//
// Tunes are long, so they are synthesized on the background loader's thread: a tune starts at
// the end of the frame in which it is ready, if its source still wants it. Effects are short and are made on
// the spot, so they start the moment they are asked for.
//
// The device may be opened later than the system is made (the windowed game opens it once its
// first frame is on the screen): sources that came to life before then start as it opens.
//
// Every sound holds while the application is in the background or a service screen is up
// over the game, and goes on where it was after.
//
// Without an audio device the system stays silent and says so once in the log; everything
// else behaves the same.

#include "engine/scene/WorldSystem.h"

#include <cstdint>
#include <future>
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

    enum class Opening { Now, Later };

    /// Opens the audio device (and SDL's audio subsystem, closed again by the destructor) now,
    /// or, with Opening::Later, when openDevice() is called.
    AudioSystem(Content& content, Log& log, Opening opening = Opening::Now);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// Opens the device if it is not yet open (or tried), and starts the sources that came to
    /// life before.
    void openDevice();
    bool hasDevice() const { return open_; }

    void onObjectActivated(SceneObject& object) override;
    void onObjectDeactivated(SceneObject& object) override;
    void onObjectRemoved(SceneObject& object) override;
    /// Tunes that are ready start; volumes follow their sources; finished sounds are let go;
    /// sound holds while a service screen is up.
    void onFrameEnd(World& world) override;

    /// The application went to the background, or came back: every sound holds, or goes on.
    void pause();
    void resume();
    /// True while sound holds (the background, a service screen).
    bool holding() const { return holding_; }

    /// The mixer channel playing a clip of this object's, or -1.
    int channelOf(const SceneObject& object) const;
    /// Whether a source of this object waits for its tune to be made, or for the device.
    bool isWaiting(const SceneObject& object) const;

private:
    struct Clip {
        std::vector<int16_t> samples;  // interleaved stereo, when synthesized here
        Mix_Chunk* chunk = nullptr;
        /// A tune being synthesized on the loader's thread.
        std::future<std::vector<int16_t>> making;
        std::string file;  // for the log, when making it fails
    };
    struct Playing {
        const SceneObject* object;
        const AudioSource* source;
        Mix_Chunk* chunk;
        int channel;
        float volume;
    };
    struct Waiting {
        const SceneObject* object;
        const AudioSource* source;
    };

    /// The clip ready to play, or null: when it cannot be played, or (`making` set) while its
    /// tune is still being made.
    Mix_Chunk* clip(const std::string& name, bool& making);
    void finishMaking();
    void play(const SceneObject& object, const AudioSource& source);
    void start(const SceneObject& object, const AudioSource& source, Mix_Chunk* chunk);
    void stop(const SceneObject& object);
    int freeChannel();
    /// Holds or lets go of every channel as the reasons to hold say.
    void hold();

    Content& content_;
    Log& log_;
    bool open_ = false;
    bool tried_ = false;
    bool subsystem_ = false;
    bool background_ = false, screenUp_ = false, holding_ = false;
    std::map<std::string, std::unique_ptr<Clip>, std::less<>> clips_;
    std::vector<Playing> playing_;
    std::vector<Waiting> waiting_;
};

/// Mono samples from -1 to 1 as the mixer's interleaved 16-bit stereo.
std::vector<int16_t> toStereo16(const std::vector<float>& mono);

}  // namespace hop
