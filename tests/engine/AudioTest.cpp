// Sound through SDL2_mixer on SDL's dummy audio device, heard through a capture of the mixed
// output: sources start when their object comes to life, follow their volume, loop, and stop
// with their object; everything holds in the background and under a service screen; tunes
// are made on a worker and start when ready; a device opened late starts the sources already
// alive; and a machine without a device plays silently.

#include "engine/audio/Audio.h"
#include "engine/services/ServiceScreen.h"
#include "tests/support/SceneFixture.h"

#include "platform/Components.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

namespace hop::test {
namespace {

// What the mixer sent to the device since the last reset.
std::atomic<int> loudest{0};
std::atomic<int> blocks{0};

void capture(void*, Uint8* stream, int length) {
    const auto* samples = reinterpret_cast<const int16_t*>(stream);
    int peak = 0;
    for (int i = 0; i < length / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    if (peak > loudest.load()) loudest = peak;
    ++blocks;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.file("sounds/tone.txt", "square 440 3 volume=1 attack=0 release=0\n");
        game.file("sounds/blip.txt", "square 880 0.05\n");
        // Ten seconds of a loud square wave: long enough to take a while to make.
        game.file("music/drone.txt", "tempo 60\nvoice lead square volume=1 attack=0 release=0\nlead A4:10\n");
    }
    void TearDown() override {
        if (audio && audio->hasDevice()) Mix_SetPostMix(nullptr, nullptr);
        game.reset();  // the objects go while the audio system still hears of it
        audio.reset();
    }

    /// Starts the scene with sound; skips the test when SDL cannot open even its dummy device
    /// (call through START_WITH_AUDIO, which leaves the test then).
    void startWithAudio(const std::string& objects, AudioSystem::Opening opening = AudioSystem::Opening::Now) {
        game.scene("S", objects);
        World& world = game.world();
        audio = std::make_unique<AudioSystem>(game.session().content, world.log(), opening);
        world.addSystem(*audio);
        if (opening == AudioSystem::Opening::Later) {
            game.start("S");
            return;
        }
        if (!audio->hasDevice()) GTEST_SKIP() << "SDL's audio device could not be opened";
        Mix_SetPostMix(capture, nullptr);
        game.start("S");
    }

    /// Opens a device made to wait; skips the test when SDL cannot open it.
    void openLate() {
        audio->openDevice();
        if (!audio->hasDevice()) GTEST_SKIP() << "SDL's audio device could not be opened";
        Mix_SetPostMix(capture, nullptr);
    }

    /// Runs frames until the object's tune plays (at most three seconds); false if it never does.
    bool waitForTune(const char* name) {
        for (int waited = 0; waited < 3000; waited += 5) {
            game.world().runFrame(1.0f / 60);
            if (audio->channelOf(*object(name)) >= 0) return true;
            SDL_Delay(5);
        }
        return false;
    }

    /// The loudest sample of the next few blocks the device takes (a block is about 23 ms).
    static int listen(int blockCount = 6) {
        loudest = 0;
        blocks = 0;
        for (int waited = 0; blocks < blockCount && waited < 3000; waited += 5) SDL_Delay(5);
        return loudest;
    }

    SceneObject* object(const char* name) { return game.world().findByName(name); }

    SceneFixture game;
    std::unique_ptr<AudioSystem> audio;
};

#define START_WITH_AUDIO(objects)      \
    do {                               \
        startWithAudio(objects);       \
        if (IsSkipped()) return;       \
    } while (false)

TEST_F(AudioTest, ASoundStartsWhenItsObjectComesToLifeAndVolumeZeroSilencesIt) {
    START_WITH_AUDIO(R"([
        {"name": "Quiet", "components": [{"type": "AudioSource", "clip": "tone", "volume": 0}]},
        {"name": "Loud", "active": false, "components": [{"type": "AudioSource", "clip": "tone", "volume": 1}]},
        {"name": "Shy", "components": [{"type": "AudioSource", "clip": "tone", "playOnWake": false}]}
    ])");
    EXPECT_GE(audio->channelOf(*object("Quiet")), 0);  // playing, but at volume 0
    EXPECT_EQ(audio->channelOf(*object("Loud")), -1);  // not alive yet
    EXPECT_EQ(audio->channelOf(*object("Shy")), -1);
    EXPECT_EQ(listen(), 0);

    object("Loud")->setActive(true);
    EXPECT_GE(audio->channelOf(*object("Loud")), 0);
    EXPECT_GT(listen(), 20000);  // a full-volume square wave

    object("Loud")->get<AudioSource>()->setVolume(0);
    game.world().runFrame(1.0f / 60);  // volumes follow at the end of the frame
    EXPECT_EQ(listen(), 0);

    object("Loud")->get<AudioSource>()->setVolume(0.5f);
    game.world().runFrame(1.0f / 60);
    const int half = listen();
    EXPECT_GT(half, 8000);
    EXPECT_LT(half, 20000);

    game.world().destroy(*object("Loud"));
    game.world().runFrame(1.0f / 60);
    EXPECT_EQ(listen(), 0);  // removed with its object
}

TEST_F(AudioTest, ALoopingTuneKeepsGoingAndAShortSoundEnds) {
    START_WITH_AUDIO(R"([
        {"name": "Music", "components": [{"type": "AudioSource", "clip": "blip", "loop": true, "volume": 0}]},
        {"name": "Blip", "components": [{"type": "AudioSource", "clip": "blip", "volume": 0}]}
    ])");
    ASSERT_GE(audio->channelOf(*object("Blip")), 0);
    // The blip is 50 ms long; give it up to three seconds to end.
    for (int waited = 0; audio->channelOf(*object("Blip")) >= 0 && waited < 3000; waited += 10) {
        SDL_Delay(10);
        game.world().runFrame(1.0f / 60);
    }
    EXPECT_EQ(audio->channelOf(*object("Blip")), -1);
    EXPECT_GE(audio->channelOf(*object("Music")), 0);

    object("Music")->setActive(false);
    EXPECT_EQ(audio->channelOf(*object("Music")), -1);  // switched off, it stops
}

TEST_F(AudioTest, PausingHoldsEverySound) {
    START_WITH_AUDIO(R"([{"name": "Loud", "components": [{"type": "AudioSource", "clip": "tone"}]}])");
    EXPECT_GT(listen(), 0);
    audio->pause();
    EXPECT_EQ(listen(), 0);
    audio->resume();
    EXPECT_GT(listen(), 0);
}

TEST_F(AudioTest, EverySoundHoldsWhileAServiceScreenIsUpEvenBackFromTheBackground) {
    START_WITH_AUDIO(R"([{"name": "Loud", "components": [{"type": "AudioSource", "clip": "tone"}]},
                         {"name": "Late", "active": false, "components": [{"type": "AudioSource", "clip": "tone"}]}])");
    ServiceScreen screen("advert");
    game.world().services().screens().open(screen);
    game.world().runFrame(1.0f / 60);
    EXPECT_TRUE(audio->holding());
    EXPECT_EQ(listen(), 0);
    object("Loud")->setActive(false);
    object("Late")->setActive(true);  // a sound that starts under the screen waits too
    EXPECT_EQ(listen(), 0);
    audio->pause();  // the window goes to the background and comes back: the screen is still up
    audio->resume();
    game.world().runFrame(1.0f / 60);
    EXPECT_EQ(listen(), 0);

    screen.close();
    game.world().runFrame(1.0f / 60);
    EXPECT_FALSE(audio->holding());
    EXPECT_GT(listen(), 0);
}

TEST_F(AudioTest, ATuneIsMadeAsideAndStartsWhenReadyUnlessItsObjectWentFirst) {
    START_WITH_AUDIO(R"([
        {"name": "Music", "components": [{"type": "AudioSource", "clip": "drone", "loop": true}]},
        {"name": "Gone", "components": [{"type": "AudioSource", "clip": "drone", "loop": true}]},
        {"name": "Blip", "components": [{"type": "AudioSource", "clip": "blip", "volume": 0}]}
    ])");
    // The effect plays at once; the tune waits for the worker, without holding up the frame.
    EXPECT_GE(audio->channelOf(*object("Blip")), 0);
    EXPECT_TRUE(audio->isWaiting(*object("Music")));
    EXPECT_EQ(audio->channelOf(*object("Music")), -1);
    object("Gone")->setActive(false);
    EXPECT_FALSE(audio->isWaiting(*object("Gone")));

    ASSERT_TRUE(waitForTune("Music"));
    EXPECT_FALSE(audio->isWaiting(*object("Music")));
    EXPECT_GT(listen(), 20000);
    EXPECT_EQ(audio->channelOf(*object("Gone")), -1);  // switched off while its tune was made

    // Made once: the same tune starts at once for the next source that asks.
    object("Gone")->setActive(true);
    EXPECT_GE(audio->channelOf(*object("Gone")), 0);
}

TEST_F(AudioTest, ATuneReadyWhilePausedWaitsForTheResume) {
    START_WITH_AUDIO(R"([{"name": "Music", "components": [{"type": "AudioSource", "clip": "drone", "loop": true}]}])");
    audio->pause();
    ASSERT_TRUE(waitForTune("Music"));
    EXPECT_EQ(listen(), 0);
    audio->resume();
    EXPECT_GT(listen(), 20000);
}

TEST_F(AudioTest, ADeviceOpenedLateStartsTheSourcesStillAlive) {
    startWithAudio(R"([
        {"name": "Loud", "components": [{"type": "AudioSource", "clip": "tone", "volume": 1}]},
        {"name": "Off", "components": [{"type": "AudioSource", "clip": "tone", "volume": 1}]},
        {"name": "Shy", "components": [{"type": "AudioSource", "clip": "tone", "playOnWake": false}]}
    ])",
                   AudioSystem::Opening::Later);
    EXPECT_FALSE(audio->hasDevice());
    EXPECT_TRUE(audio->isWaiting(*object("Loud")));
    EXPECT_FALSE(audio->isWaiting(*object("Shy")));
    object("Off")->setActive(false);
    game.runFrames(2);
    EXPECT_EQ(audio->channelOf(*object("Loud")), -1);

    openLate();
    if (IsSkipped()) return;
    EXPECT_GE(audio->channelOf(*object("Loud")), 0);
    EXPECT_EQ(audio->channelOf(*object("Off")), -1);
    EXPECT_EQ(audio->channelOf(*object("Shy")), -1);
    EXPECT_GT(listen(), 20000);
}

TEST(AudioWithoutDevice, RunsSilentlyAndSaysSoOnce) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SceneFixture game;
    game.file("sounds/tone.txt", "square 440 1\n");
    game.scene("S", R"([{"name": "A", "components": [{"type": "AudioSource", "clip": "tone"}]},
                        {"name": "B", "components": [{"type": "AudioSource", "clip": "tone", "loop": true}]}])");
    {
        AudioSystem audio(game.session().content, game.world().log());
        game.world().addSystem(audio);
        EXPECT_FALSE(audio.hasDevice());
        game.start("S");
        game.runFrames(3);
        EXPECT_EQ(audio.channelOf(*game.world().findByName("A")), -1);
        const auto& lines = game.world().logLines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("No audio device") != std::string::npos; }),
                  1);
        game.reset();
    }
    if (before) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace hop::test
