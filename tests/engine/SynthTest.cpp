// Sound effects and tunes from their text: lengths, pitches and envelopes checked against the
// numbers written in the files, and the file-and-line errors of broken ones.

#include "engine/content/AssetText.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Synth.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

namespace hop::test {
namespace {

using ::testing::HasSubstr;

constexpr int kRate = 44100;

// Upward zero crossings in samples [from, to): one per cycle of a pitched wave.
int upwardCrossings(const std::vector<float>& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to && i < s.size(); ++i)
        if (s[i - 1] <= 0 && s[i] > 0) ++n;
    return n;
}

float peak(const std::vector<float>& s, size_t from, size_t to) {
    float p = 0;
    for (size_t i = from; i < to && i < s.size(); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

TEST(Synth, AnEffectLastsItsPartsAndPlaysTheirPitch) {
    const Effect e = parseEffect("square 441 0.5 attack=0 release=0\nrest 0.25\ntriangle 882 0.25", "fx.txt");
    ASSERT_EQ(e.parts.size(), 3u);
    EXPECT_FLOAT_EQ(e.seconds(), 1.0f);
    const std::vector<float> s = render(e, kRate);
    ASSERT_EQ(s.size(), size_t(kRate));
    EXPECT_NEAR(upwardCrossings(s, 0, kRate / 2), 220, 1);  // 441 Hz for half a second
    EXPECT_EQ(peak(s, kRate / 2 + 10, kRate * 3 / 4 - 10), 0.0f);  // the rest is silent
    EXPECT_NEAR(upwardCrossings(s, kRate * 3 / 4, kRate), 220, 2);  // 882 Hz for a quarter
    EXPECT_NEAR(peak(s, 0, kRate / 2), 0.5f, 1e-6);  // the default volume, with no envelope
}

TEST(Synth, ASlideMovesThePitchFromItsStartToItsEnd) {
    const std::vector<float> s = render(parseEffect("sine 200..2000 1 volume=1", "slide.txt"), kRate);
    // Over the first and last tenth the frequency is near 200-380 Hz and 1820-2000 Hz.
    EXPECT_NEAR(upwardCrossings(s, 0, kRate / 10), 29, 2);
    EXPECT_NEAR(upwardCrossings(s, kRate * 9 / 10, kRate), 191, 2);
}

TEST(Synth, TheEnvelopeRisesDecaysHoldsAndFades) {
    Envelope env{0.1f, 0.1f, 0.5f, 0.2f};
    struct Point {
        float t, level;
    } points[] = {{0, 0}, {0.05f, 0.5f}, {0.1f, 1}, {0.15f, 0.75f}, {0.2f, 0.5f}, {0.7f, 0.5f}, {0.9f, 0.25f}, {1.0f, 0}};
    for (const Point& p : points) EXPECT_NEAR(env.at(p.t, 1.0f), p.level, 1e-5) << "at " << p.t;
    // A sound shorter than its attack and release together shrinks both in proportion.
    Envelope longEnds{0.3f, 0, 1, 0.3f};
    EXPECT_NEAR(longEnds.at(0.05f, 0.2f), 0.5f, 1e-5);
    EXPECT_NEAR(longEnds.at(0.15f, 0.2f), 0.5f, 1e-5);
}

TEST(Synth, NoiseIsTheSameOnEveryRender) {
    const Effect e = parseEffect("noise 8000..500 0.3", "boom.txt");
    const std::vector<float> a = render(e, kRate), b = render(e, kRate);
    EXPECT_EQ(a, b);
    EXPECT_GT(peak(a, 0, a.size()), 0.3f);
}

TEST(Synth, NotesHaveTheirEqualTemperedFrequencies) {
    EXPECT_FLOAT_EQ(noteFrequency("A4"), 440.0f);
    EXPECT_NEAR(noteFrequency("C4"), 261.626f, 0.01f);
    EXPECT_NEAR(noteFrequency("A#3"), 233.082f, 0.01f);
    EXPECT_FLOAT_EQ(noteFrequency("Bb3"), noteFrequency("A#3"));
    EXPECT_NEAR(noteFrequency("C8"), 4186.01f, 0.1f);
    for (const char* none : {"H4", "C", "C#", "c4", "C9", "C#44", ""}) EXPECT_EQ(noteFrequency(none), 0.0f) << none;
}

TEST(Synth, ATuneLastsItsLongestVoiceAtItsTempo) {
    const Tune t = parseTune(R"(tempo 120      ; two beats a second
voice lead square gate=1 attack=0 release=0
voice bass triangle
lead A4 r:2 | A4:1/2 A4:0.5
bass C3:3
bass C3:1/3
)",
                             "tune.txt");
    ASSERT_EQ(t.voices.size(), 2u);
    EXPECT_EQ(t.voices[0].notes.size(), 4u);
    EXPECT_FLOAT_EQ(t.voices[0].notes[1].frequency, 0.0f);  // the rest
    EXPECT_NEAR(t.seconds(), 2.0f, 1e-6);  // the lead's 4 beats; the bass has 3 1/3
    const std::vector<float> s = render(t, kRate);
    ASSERT_EQ(s.size(), size_t(2 * kRate));
    // The lead's first A4 sounds for half a second: 220 cycles.
    Tune leadOnly = t;
    leadOnly.voices.pop_back();
    const std::vector<float> lead = render(leadOnly, kRate);
    EXPECT_NEAR(upwardCrossings(lead, 0, kRate / 2), 220, 1);
    EXPECT_EQ(peak(lead, kRate / 2 + 10, kRate * 3 / 2 - 10), 0.0f);  // two beats of rest
}

struct Broken {
    const char* text;
    int line;
    const char* says;
};

TEST(Synth, BrokenEffectsAndTunesNameTheFileAndLine) {
    const Broken effects[] = {
        {"square 440", 1, "expected \"WAVE FREQUENCY SECONDS"},
        {"squar 440 0.1", 1, "unknown waveform 'squar'"},
        {"square 440 0.1\nsquare 0 0.1", 2, "not a frequency"},
        {"square 440..x 0.1", 1, "not a frequency"},
        {"square 440 -1", 1, "not a length"},
        {"square 440 0.1 duty=2", 1, "duty goes from 0.01 to 0.99"},
        {"square 440 0.1 pitch=2", 1, "unknown setting 'pitch'"},
        {"square 440 0.1 volume", 1, "expected key=value"},
        {"rest", 1, "rest SECONDS"},
        {"square 440 11", 1, "at most 10 seconds"},
        {"; nothing", 0, "no sound in it"},
    };
    for (const Broken& b : effects) {
        try {
            parseEffect(b.text, "sounds/x.txt");
            ADD_FAILURE() << b.text;
        } catch (const AssetError& e) {
            EXPECT_EQ(e.line, b.line) << b.text;
            EXPECT_THAT(e.what(), HasSubstr(b.says)) << b.text;
        }
    }
    const Broken tunes[] = {
        {"voice v square\nv C4", 0, "no tempo"},
        {"tempo 500", 1, "from 20 to 400"},
        {"tempo 100\nv C4", 2, "no voice named 'v'"},
        {"tempo 100\nvoice v organ", 2, "unknown waveform 'organ'"},
        {"tempo 100\nvoice v square\nvoice v sine", 3, "a second voice named 'v'"},
        {"tempo 100\nvoice v square\nv C4 X4", 3, "'X4' is not a note"},
        {"tempo 100\nvoice v square\nv C4:0", 3, "number of beats"},
        {"tempo 100\nvoice v square\nv C4:1/0", 3, "number of beats"},
        {"tempo 100\nvoice v square gate=0", 2, "gate goes from"},
        {"tempo 100\nvoice v square", 0, "no notes"},
    };
    for (const Broken& b : tunes) {
        try {
            parseTune(b.text, "music/x.txt");
            ADD_FAILURE() << b.text;
        } catch (const AssetError& e) {
            EXPECT_EQ(e.line, b.line) << b.text;
            EXPECT_THAT(e.what(), HasSubstr(b.says)) << b.text;
        }
    }
}

TEST(Synth, SamplesReachTheMixerAsSixteenBitStereo) {
    const std::vector<int16_t> out = toStereo16({0.0f, 1.0f, -1.0f, 2.0f, 0.5f});
    EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 32767, 32767, -32767, -32767, 32767, 32767, 16384, 16384}));
}

// Each event of the game has its own sound: no two shipped sound effects render the same
// samples, however their files are written.
TEST(Synth, EveryShippedSoundSoundsDifferentFromEveryOther) {
    const std::filesystem::path folder = std::filesystem::path(HOPSHOT_CONTENT_DIR) / "sounds";
    std::map<std::vector<float>, std::string> seen;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".txt") continue;
        const std::string name = entry.path().stem().string();
        const auto [where, added] = seen.emplace(synthesizeFile(entry.path(), 8000), name);
        EXPECT_TRUE(added) << "'" << name << "' sounds exactly like '" << where->second << "'";
    }
    EXPECT_GT(seen.size(), 1u);
}

}  // namespace
}  // namespace hop::test
