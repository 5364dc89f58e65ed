// The two music channels: players that start, replace or keep tracks across scenes, and
// switches that show and flip the remembered choice, each channel on its own tag and key.

#include "tests/support/SceneFixture.h"

#include "platform/Components.h"

#include <gtest/gtest.h>

#include <optional>

namespace hop::test {
namespace {

/// One channel as scene data names it.
struct Channel {
    // Prefix of the names built here: "Music" gives the template "MusicTrack" and the objects
    // "Music track", "Music player" and "Music switch". It also marks failure messages.
    const char* label;
    const char* player;  // behaviour, its start-a-track flag and its template setting
    const char* flag;
    const char* track;
    const char* switcher;  // behaviour and its slider setting
    const char* slider;
    // Carried by the channel's track object; music() finds the running track by it.
    const char* tag;
    // Preference that holds the choice as an integer: 1 is off, while 0 or no entry is on.
    const char* key;
};

// The values are positional, so they must keep the order of the fields in Channel.
const Channel kMusic{"Music", "MusicManager", "changeMusic", "playWhichTrack", "MusicSwitchManager", "thisSwitch",
                     "Music", "MusicStatus"};
const Channel kGameMusic{"GameMusic", "StageMusic", "changTrack", "plyWhMusic", "MusicTitle", "thisSwi",
                         "GameMusic", "Mus_Status"};
// Holds copies, so an element's address differs from that of kMusic or kGameMusic.
const Channel kBoth[] = {kMusic, kGameMusic};

// Must equal the "volume" written in the JSON of writeTracks. A track still at this value has not
// been touched by a switch, which sets 0.47 or 0.
constexpr float kTemplateVolume = 0.8f;

/// Track templates for both channels ("Music track", "GameMusic track").
void writeTracks(SceneFixture& game) {
    for (const Channel& c : kBoth)
        game.templ(std::string(c.label) + "Track", R"({"name": ")" + std::string(c.label) + R"( track", "tag": ")" +
                                                       c.tag + R"(", "components": [{"type": "AudioSource", "volume": 0.8, "loop": true}]})");
}

// Scene JSON for one player object. For kMusic and true, its component is {"type": "MusicManager",
// "changeMusic": true, "playWhichTrack": "MusicTrack"}. The last value must match a template name
// from writeTracks.
std::string player(const Channel& c, bool newTrack) {
    return R"({"name": ")" + std::string(c.label) + R"( player", "components": [{"type": ")" + c.player + R"(", ")" +
           c.flag + "\": " + (newTrack ? "true" : "false") + R"(, ")" + c.track + R"(": ")" + c.label + R"(Track"}]})";
}

// Scene JSON for one switch: slider and behaviour sit on the same object, so its name is used
// three times, as the object, as the target of onChange and as the behaviour's slider setting. A
// slider move reaches the behaviour through "switched".
std::string switcher(const Channel& c) {
    const std::string name = std::string(c.label) + " switch";
    return R"({"name": ")" + name + R"(", "components": [{"type": "UiRect"}, {"type": "Slider", "positions": 2,
        "onChange": {"object": ")" + name + R"(", "behaviour": ")" + c.switcher + R"(", "operation": "switched"}},
        {"type": ")" + c.switcher + R"(", ")" + c.slider + R"(": ")" + name + R"("}]})";
}

// Null while no track of the channel exists. volume() below dereferences the result, so a test
// must let the track start before calling it.
SceneObject* music(World& world, const Channel& c) { return world.findFirstByTag(c.tag); }
float volume(World& world, const Channel& c) { return music(world, c)->get<AudioSource>()->volume; }
Slider& slider(SceneFixture& game, const Channel& c) { return game.behaviourOn<Slider>(std::string(c.label) + " switch"); }
// Moves the two-position slider to its other end, 0 to 1 or 1 to 0, which fires onChange as a
// player's move would.
void flip(SceneFixture& game, const Channel& c) {
    Slider& s = slider(game, c);
    s.setValue(1 - s.value);
}

TEST(MusicPlayer, NewTrackReplacesTheRunningOneAndOtherScenesKeepItPlaying) {
    for (const Channel& c : kBoth) {
        SceneFixture game;
        writeTracks(game);
        game.scene("One", "[" + player(c, true) + "]");
        game.scene("Two", "[" + player(c, true) + "]");
        game.scene("Three", "[" + player(c, false) + "]");
        game.scene("Four", "[]");
        World& world = game.start("One");
        game.runFrames(1);
        EXPECT_EQ(music(world, c), nullptr) << c.label;  // due 0.01 s after the start step
        game.runFrames(1);
        ASSERT_NE(music(world, c), nullptr) << c.label;
        // The id is kept rather than the pointer, because the next scene's player replaces this
        // object.
        const uint64_t first = music(world, c)->id();
        EXPECT_TRUE(music(world, c)->keptAcrossScenes()) << c.label;

        world.loadScene("Two");
        game.runFrames(3);
        // Exactly one track proves that the old one is gone and does not play along with the new
        // one.
        ASSERT_EQ(world.findAllByTag(c.tag).size(), 1u) << c.label;
        const uint64_t second = music(world, c)->id();
        EXPECT_NE(second, first) << c.label;

        // 0.3 is neither the template's volume nor one a switch sets, so finding it later shows
        // that the track was neither restarted nor adjusted.
        music(world, c)->get<AudioSource>()->setVolume(0.3f);
        // "Three" has a player whose flag is false and "Four" has no player at all; both must
        // leave the track alone.
        for (const char* scene : {"Three", "Four"}) {
            world.loadScene(scene);
            game.runFrames(3);
            ASSERT_NE(music(world, c), nullptr) << c.label << " " << scene;
            EXPECT_EQ(music(world, c)->id(), second) << c.label << " " << scene;
            EXPECT_FLOAT_EQ(volume(world, c), 0.3f) << c.label << " " << scene;
        }
    }
}

TEST(MusicPlayer, NewTrackStartsSilentOnlyWhenItsChannelIsSwitchedOff) {
    struct Case {
        std::optional<int32_t> stored;
        float volume;
    };
    const Case cases[] = {{std::nullopt, kTemplateVolume}, {0, kTemplateVolume}, {1, 0}, {2, kTemplateVolume}};
    for (const Channel& c : kBoth) {
        for (const Case& k : cases) {
            SceneFixture game;
            writeTracks(game);
            game.scene("S", "[" + player(c, true) + "]");
            // Stored before the scene starts, so that the player finds the choice when it creates
            // its track.
            if (k.stored) game.session().prefs->setInt(c.key, *k.stored);
            World& world = game.start("S");
            game.runFrames(3);
            ASSERT_NE(music(world, c), nullptr);
            EXPECT_FLOAT_EQ(volume(world, c), k.volume) << c.label << " " << (k.stored ? *k.stored : -99);
        }
    }
}

TEST(MusicSwitch, ShowsTheStoredChoiceAndIgnoresValuesItNeverWrites) {
    struct Case {
        std::optional<int32_t> stored;
        float volume, position;
    };
    // A working switch sets 0.47 for on, replacing the template's 0.8. With 2 or -1 stored, both
    // the volume and the slider's initial 0 stay as they were.
    const Case cases[] = {
        {std::nullopt, 0.47f, 1}, {0, 0.47f, 1}, {1, 0, 0},
        {2, kTemplateVolume, 0.0f}, {-1, kTemplateVolume, 0.0f},  // inert: nothing moves
    };
    for (const Channel& c : kBoth) {
        for (const Case& k : cases) {
            SceneFixture game;
            writeTracks(game);
            game.scene("S", "[" + player(c, true) + ", " + switcher(c) + "]");
            if (k.stored) game.session().prefs->setInt(c.key, *k.stored);
            World& world = game.start("S");
            // 0.2 s is 12 frames, enough for the track to start and for the switch's opening delay
            // to pass.
            game.runSeconds(0.2);
            const std::string label = std::string(c.label) + " " + (k.stored ? std::to_string(*k.stored) : "none");
            EXPECT_FLOAT_EQ(volume(world, c), k.volume) << label;
            EXPECT_EQ(slider(game, c).value, k.position) << label;

            flip(game, c);  // the gate is open: an inert switch still changes nothing
            // Only the inert values are checked after the flip; 0 and 1 do change, which the next
            // test covers.
            if (k.stored && *k.stored != 0 && *k.stored != 1) {
                EXPECT_EQ(world.prefs().getInt(c.key), *k.stored) << label;
                EXPECT_FLOAT_EQ(volume(world, c), kTemplateVolume) << label;
            }
        }
    }
}

TEST(MusicSwitch, DoesNothingInItsFirstTenthOfASecondThenFlipsTheStoredChoice) {
    for (const Channel& c : kBoth) {
        SceneFixture game;
        writeTracks(game);
        game.scene("S", "[" + player(c, true) + ", " + switcher(c) + "]");
        game.scene("Later", "[" + player(c, true) + "]");
        World& world = game.start("S");
        game.runFrames(5);  // 0.083 s: the track is found and the switch shows "on"
        ASSERT_EQ(slider(game, c).value, 1.0f) << c.label;
        flip(game, c);
        // hasKey is needed here because a stored 0 also means on; the early flip must write
        // nothing at all.
        EXPECT_FALSE(world.prefs().hasKey(c.key)) << c.label;
        EXPECT_FLOAT_EQ(volume(world, c), 0.47f) << c.label;

        // Eight frames in all, about 0.133 s.
        game.runFrames(3);  // past 0.11 s
        flip(game, c);
        EXPECT_EQ(world.prefs().getInt(c.key), 1) << c.label;
        EXPECT_FLOAT_EQ(volume(world, c), 0.0f) << c.label;  // at once
        flip(game, c);
        EXPECT_EQ(world.prefs().getInt(c.key), 0) << c.label;
        EXPECT_FLOAT_EQ(volume(world, c), 0.47f) << c.label;

        // Off again, and a track started in a later scene starts silent.
        flip(game, c);
        // "Later" has a player but no switch, so the silence of its new track can only come from
        // the stored 1.
        world.loadScene("Later");
        game.runFrames(3);
        EXPECT_FLOAT_EQ(volume(world, c), 0.0f) << c.label;
    }
}

TEST(MusicSwitch, EachChannelKeepsToItsOwnTagAndKey) {
    for (const Channel& mine : kBoth) {
        // Compares addresses, which works because mine refers to an element of kBoth; comparing
        // with &kMusic would never match.
        const Channel& other = &mine == &kBoth[0] ? kBoth[1] : kBoth[0];
        SceneFixture game;
        writeTracks(game);
        game.scene("S", "[" + player(kMusic, true) + ", " + player(kGameMusic, true) + ", " + switcher(kMusic) + ", " +
                            switcher(kGameMusic) + "]");
        World& world = game.start("S");
        game.runSeconds(0.2);
        flip(game, mine);
        EXPECT_EQ(world.prefs().getInt(mine.key), 1) << mine.label;
        EXPECT_FLOAT_EQ(volume(world, mine), 0.0f) << mine.label;
        EXPECT_FALSE(world.prefs().hasKey(other.key)) << mine.label;
        // 0.47 rather than 0.8 shows that the other switch did set its own track to on and was
        // then left undisturbed.
        EXPECT_FLOAT_EQ(volume(world, other), 0.47f) << mine.label;
        EXPECT_EQ(slider(game, other).value, 1.0f) << mine.label;
    }
}

TEST(MusicSwitch, WithoutATrackOfItsChannelOnlyTheStoredChoiceChanges) {
    for (const Channel& c : kBoth) {
        SceneFixture game;
        writeTracks(game);
        // No player here, so no track exists and volume() must not be called until "Stage" has
        // started one.
        game.scene("S", "[" + switcher(c) + "]");
        game.scene("Stage", "[" + player(c, true) + "]");
        World& world = game.start("S");
        game.runSeconds(0.2);
        // The switch shows the stored choice even with no track to act on.
        EXPECT_EQ(slider(game, c).value, 1.0f) << c.label;
        flip(game, c);
        EXPECT_EQ(world.prefs().getInt(c.key), 1) << c.label;
        world.loadScene("Stage");
        game.runFrames(3);
        EXPECT_FLOAT_EQ(volume(world, c), 0.0f) << c.label;
    }
}

}  // namespace
}  // namespace hop::test
