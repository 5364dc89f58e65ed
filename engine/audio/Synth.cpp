/*
 * Turns short text descriptions of sounds into mono samples from -1 to 1. An effect is a row of
 * parts played one after another; a tune is a set of voices sounding together. The parsers check
 * every range and report the file and line on failure, and the render functions rely on those
 * checks. Both lay their tones on a sample timeline through addTone(), which shapes an Oscillator
 * with the tone's Envelope. The folder a text file lies in decides which of the two formats it is
 * read as.
 */
#include "engine/audio/Synth.h"

#include "engine/content/AssetText.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

namespace hop {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kLongestEffect = 10;   // seconds
constexpr float kLongestTune = 600;    // seconds
// Noise notes in a tune draw levels this many times faster than the note's pitch, so that
// ordinary note names give drum-like hisses (C4 a snare, C6 a hi-hat).
constexpr float kNoiseNoteRate = 16;

struct WaveName {
    const char* name;
    Wave wave;
};
constexpr WaveName kWaves[] = {{"square", Wave::Square}, {"triangle", Wave::Triangle}, {"saw", Wave::Saw},
                               {"sine", Wave::Sine}, {"noise", Wave::Noise}};

// Names must match exactly, in lower case. When none does, `out` keeps its value.
bool parseWave(const std::string& text, Wave& out) {
    for (const WaveName& w : kWaves)
        if (text == w.name) {
            out = w.wave;
            return true;
        }
    return false;
}

// Reads "key=value" settings of a tone (and a voice's gate) into `tone`.
void readSettings(const std::vector<std::string>& words, size_t from, Tone& tone, float* gate,
                  const std::string& fileName, int line) {
    for (size_t i = from; i < words.size(); ++i) {
        const std::string& w = words[i];
        const size_t eq = w.find('=');
        auto fail = [&](const std::string& why) { return AssetError(fileName, line, why); };
        // The second test refuses a word such as "=0.5", which has a value but no key.
        if (eq == std::string::npos || eq == 0) throw fail("expected key=value, found '" + w + "'");
        const std::string key = w.substr(0, eq);
        const auto value = parseDecimal(w.substr(eq + 1));
        if (!value) throw fail(key + ": '" + w.substr(eq + 1) + "' is not a number");
        const float v = static_cast<float>(*value);
        struct Range {
            const char* key;
            float* field;
            float low, high;
        };
        // Both bounds are allowed values. An effect passes a null gate, so the lookup passes over
        // that row and "gate" is reported as unknown. A key given twice keeps its last value.
        const Range ranges[] = {{"duty", &tone.duty, 0.01f, 0.99f},
                                {"volume", &tone.volume, 0, 1},
                                {"attack", &tone.envelope.attack, 0, 10},
                                {"decay", &tone.envelope.decay, 0, 10},
                                {"sustain", &tone.envelope.sustain, 0, 1},
                                {"release", &tone.envelope.release, 0, 10},
                                {"vibrato", &tone.vibrato, 0, 2000},
                                {"rate", &tone.vibratoRate, 0, 50},
                                {"gate", gate, 0.01f, 1}};
        const Range* range = nullptr;
        for (const Range& r : ranges)
            if (key == r.key && r.field) range = &r;
        if (!range)
            throw fail("unknown setting '" + key + "' (duty, volume, attack, decay, sustain, release, vibrato, rate" +
                       (gate ? ", gate)" : ")"));
        if (v < range->low || v > range->high) {
            char bounds[64];
            std::snprintf(bounds, sizeof bounds, "%g to %g", double(range->low), double(range->high));
            throw fail(key + " goes from " + bounds);
        }
        *range->field = v;
    }
}

// One oscillator: a phase that runs from 0 to 1 once per cycle.
class Oscillator {
public:
    // Only a reference is kept, so the tone must outlive the oscillator.
    explicit Oscillator(const Tone& tone) : tone_(tone) {}
    /// The next sample; `step` is the time between samples.
    float next(float frequency, float step) {
        float out = 0;
        switch (tone_.wave) {
            // A duty of 0.25 is high for the first quarter of the cycle and low for the rest.
            case Wave::Square: out = phase_ < tone_.duty ? 1.0f : -1.0f; break;
            // Falls from 1 at phase 0 to -1 at phase 0.5 and climbs back.
            case Wave::Triangle: out = 4.0f * std::fabs(phase_ - 0.5f) - 1.0f; break;
            case Wave::Saw: out = 2.0f * phase_ - 1.0f; break;
            case Wave::Sine: out = std::sin(kTwoPi * phase_); break;
            // The level changes only when the register steps, once per wrap of the phase, so the
            // frequency sets how coarse the noise sounds.
            case Wave::Noise: out = (lfsr_ & 1u) ? 1.0f : -1.0f; break;
        }
        phase_ += frequency * step;
        if (phase_ >= 1.0f) {
            // All whole cycles come off, not just one: a C8 noise note runs at about 66976 Hz,
            // which is 1.52 cycles per sample at a rate of 44100.
            phase_ -= static_cast<float>(static_cast<int>(phase_));
            // A 15-bit shift register, as the old sound chips had: the same noise every run.
            const uint32_t bit = (lfsr_ ^ (lfsr_ >> 1)) & 1u;
            // From 0x7fff the two lowest bits agree, so a 0 enters at the top and the register
            // becomes 0x3fff.
            lfsr_ = (lfsr_ >> 1) | (bit << 14);
        }
        return out;
    }

private:
    const Tone& tone_;
    float phase_ = 0;
    uint32_t lfsr_ = 0x7fff;
};

// Adds one tone of `seconds` to `out` starting at sample `start`.
void addTone(std::vector<float>& out, size_t start, float seconds, float from, float to, const Tone& tone, int rate) {
    const size_t count = static_cast<size_t>(std::lround(seconds * static_cast<float>(rate)));
    // The buffer only ever grows here, and samples are added to what it holds, so tones of several
    // voices can overlap.
    if (out.size() < start + count) out.resize(start + count, 0.0f);
    Oscillator osc(tone);
    const float step = 1.0f / static_cast<float>(rate);
    // Dividing by count - 1 makes the last sample land on `to`. A tone of one sample has no slide,
    // which also avoids dividing by zero.
    const float slide = count > 1 ? (to - from) / static_cast<float>(count - 1) : 0.0f;
    // Taken after the resize, which may move the samples elsewhere.
    float* into = out.data() + start;
    for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) * step;
        float f = from + slide * static_cast<float>(i);
        if (tone.vibrato > 0) f += tone.vibrato * std::sin(kTwoPi * tone.vibratoRate * t);
        // Vibrato can push the frequency below zero: 100 Hz with a vibrato of 200 dips to -100.
        // Holding it at 0 keeps the phase from running backwards, which the wrap in next() does
        // not handle.
        into[i] += osc.next(std::max(f, 0.0f), step) * tone.volume * tone.envelope.at(t, seconds);
    }
}

// Reads a plain number or a fraction, so "1/3" gives a third of a beat. A zero or negative divisor
// is refused before the division, and the result must be above 0 and at most 64.
bool readBeats(const std::string& text, float& out) {
    const size_t slash = text.find('/');
    if (slash != std::string::npos) {
        const auto a = parseDecimal(text.substr(0, slash)), b = parseDecimal(text.substr(slash + 1));
        if (!a || !b || *b <= 0) return false;
        out = static_cast<float>(*a / *b);
    } else {
        const auto v = parseDecimal(text);
        if (!v) return false;
        out = static_cast<float>(*v);
    }
    return out > 0 && out <= 64;
}

}  // namespace

float Envelope::at(float t, float length) const {
    // From here on the length is above zero, so the divisions below hold.
    if (t < 0 || t >= length) return 0;
    // A short sound shortens its attack and release alike so that both still fit.
    float a = attack, r = release;
    if (a + r > length) {
        // With an attack of 0.3, a release of 0.1 and a length of 0.2, shrink is 0.5 and they
        // become 0.15 and 0.05.
        const float shrink = length / (a + r);
        a *= shrink;
        r *= shrink;
    }
    float level;
    // An attack or decay of 0 makes its own test fail, so neither is ever divided by.
    if (t < a) level = t / a;
    else if (t < a + decay) level = 1.0f - (1.0f - sustain) * (t - a) / decay;
    else level = sustain;
    // The release scales whatever level has been reached, even in the middle of the decay, down to
    // 0 at the end.
    if (r > 0 && t > length - r) level *= (length - t) / r;
    return level;
}

float Effect::seconds() const {
    float total = 0;
    for (const EffectPart& p : parts) total += p.seconds;
    return total;
}

float Tune::seconds() const {
    float longest = 0;
    for (const Voice& v : voices) {
        float beats = 0;
        for (const Note& n : v.notes) beats += n.beats;
        // Voices play side by side, so the longest one counts. Eight beats at tempo 120 last 4
        // seconds.
        longest = std::max(longest, beats * 60.0f / tempo);
    }
    return longest;
}

// Returns the pitch in hertz, or 0 for anything that is not a note. A4 works out as 12 * 5 + 9 =
// 69 and so exactly 440, while C4 is 60, about 261.6.
float noteFrequency(std::string_view name) {
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name.size() > 3 || name[0] < 'A' || name[0] > 'G') return 0;
    int semitone = kSemitone[name[0] - 'A'];
    size_t at = 1;
    // The shift may cross an octave: Cb4 gives 59, the same as B3.
    if (name[at] == '#') ++semitone, ++at;
    else if (name[at] == 'b') --semitone, ++at;
    // Exactly one octave digit must remain. The length is tested first, so "A#" is refused without
    // reading past its end.
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') return 0;
    const int midi = 12 * (name[at] - '0' + 1) + semitone;
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

Effect parseEffect(std::string_view text, const std::string& fileName) {
    Effect effect;
    for (const AssetLine& line : assetLines(text)) {
        auto fail = [&](const std::string& why) { return AssetError(fileName, line.number, why); };
        const std::vector<std::string> words = line.words();
        EffectPart part;
        if (words[0] == "rest") {
            const auto s = words.size() == 2 ? parseDecimal(words[1]) : std::nullopt;
            if (!s || *s <= 0) throw fail("expected \"rest SECONDS\"");
            part.rest = true;
            part.seconds = static_cast<float>(*s);
        } else {
            if (!parseWave(words[0], part.tone.wave))
                throw fail("unknown waveform '" + words[0] + "' (square, triangle, saw, sine, noise, or rest)");
            if (words.size() < 3) throw fail("expected \"WAVE FREQUENCY SECONDS [key=value...]\"");
            const std::string& pitch = words[1];
            const size_t dots = pitch.find("..");
            // Without ".." the whole word is taken and `to` equals `from`, a steady pitch;
            // "880..220" slides down.
            const auto from = parseDecimal(pitch.substr(0, dots));
            const auto to = dots == std::string::npos ? from : parseDecimal(pitch.substr(dots + 2));
            if (!from || !to || *from < 1 || *to < 1 || *from > 20000 || *to > 20000)
                throw fail("'" + pitch + "' is not a frequency from 1 to 20000 Hz (or FROM..TO)");
            const auto s = parseDecimal(words[2]);
            if (!s || *s <= 0) throw fail("'" + words[2] + "' is not a length in seconds");
            part.from = static_cast<float>(*from);
            part.to = static_cast<float>(*to);
            part.seconds = static_cast<float>(*s);
            readSettings(words, 3, part.tone, nullptr, fileName, line.number);
        }
        effect.parts.push_back(part);
        // Checked after each part, so the error names the line that goes over the limit.
        if (effect.seconds() > kLongestEffect) throw fail("a sound effect lasts at most 10 seconds");
    }
    if (effect.parts.empty()) throw AssetError(fileName, 0, "no sound in it (a line such as \"square 440 0.1\")");
    return effect;
}

Tune parseTune(std::string_view text, const std::string& fileName) {
    Tune tune;
    bool tempoGiven = false;
    // Holds positions rather than pointers, because tune.voices moves its elements as it grows.
    std::map<std::string, size_t> voiceIndex;
    for (const AssetLine& line : assetLines(text)) {
        auto fail = [&](const std::string& why) { return AssetError(fileName, line.number, why); };
        const std::vector<std::string> words = line.words();
        if (words[0] == "tempo") {
            const auto bpm = words.size() == 2 ? parseDecimal(words[1]) : std::nullopt;
            if (!bpm || *bpm < 20 || *bpm > 400) throw fail("expected \"tempo BEATS_PER_MINUTE\" from 20 to 400");
            if (tempoGiven) throw fail("a second tempo");
            tune.tempo = static_cast<float>(*bpm);
            tempoGiven = true;
        } else if (words[0] == "voice") {
            if (words.size() < 3) throw fail("expected \"voice NAME WAVE [key=value...]\"");
            Voice voice;
            voice.name = words[1];
            // The first word of a line decides what the line is, so notes for a voice with either
            // name would never be read as notes.
            if (voice.name == "tempo" || voice.name == "voice") throw fail("'" + voice.name + "' cannot name a voice");
            if (voiceIndex.count(voice.name)) throw fail("a second voice named '" + voice.name + "'");
            if (!parseWave(words[2], voice.tone.wave))
                throw fail("unknown waveform '" + words[2] + "' (square, triangle, saw, sine, noise)");
            readSettings(words, 3, voice.tone, &voice.gate, fileName, line.number);
            voiceIndex[voice.name] = tune.voices.size();
            tune.voices.push_back(std::move(voice));
        } else {
            // A voice may have many lines of notes; each continues where its last one stopped.
            auto it = voiceIndex.find(words[0]);
            if (it == voiceIndex.end())
                throw fail("no voice named '" + words[0] + "' (declare it first: \"voice " + words[0] + " square\")");
            Voice& voice = tune.voices[it->second];
            for (size_t i = 1; i < words.size(); ++i) {
                const std::string& token = words[i];
                if (token == "|") continue;  // bar lines are for the reader
                const size_t colon = token.find(':');
                // With no colon the whole token is the pitch, and the note keeps its default
                // length.
                const std::string pitch = token.substr(0, colon);
                Note note;
                if (colon != std::string::npos && !readBeats(token.substr(colon + 1), note.beats))
                    throw fail("'" + token + "': the length after ':' is a number of beats such as 2, 0.5 or 1/3");
                if (pitch != "r") {
                    note.frequency = noteFrequency(pitch);
                    if (note.frequency == 0) throw fail("'" + pitch + "' is not a note (C4, F#3, Bb5, ... or r for a rest)");
                }
                voice.notes.push_back(note);
            }
        }
    }
    // Tested after the last line, so the tempo may stand anywhere in the file: beats turn into
    // seconds only later.
    if (!tempoGiven) throw AssetError(fileName, 0, "no tempo (a line such as \"tempo 120\")");
    if (std::none_of(tune.voices.begin(), tune.voices.end(), [](const Voice& v) { return !v.notes.empty(); }))
        throw AssetError(fileName, 0, "no notes");
    if (tune.seconds() > kLongestTune) throw AssetError(fileName, 0, "a tune lasts at most 10 minutes");
    return tune;
}

std::vector<float> render(const Effect& effect, int rate) {
    std::vector<float> out;
    size_t at = 0;
    for (const EffectPart& part : effect.parts) {
        // Rounded just as in addTone(), so the next part begins right where this one ends.
        const size_t count = static_cast<size_t>(std::lround(part.seconds * static_cast<float>(rate)));
        if (part.rest) out.resize(at + count, 0.0f);
        else addTone(out, at, part.seconds, part.from, part.to, part.tone, rate);
        at += count;
    }
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
    return out;
}

std::vector<float> render(const Tune& tune, int rate) {
    const float secondsPerBeat = 60.0f / tune.tempo;
    std::vector<float> out(static_cast<size_t>(std::lround(tune.seconds() * static_cast<float>(rate))), 0.0f);
    for (const Voice& voice : tune.voices) {
        double beat = 0;  // counted in doubles so long tunes stay on the beat
        for (const Note& note : voice.notes) {
            // Worked out from the beats so far, not from rounded sample counts, so errors do not
            // add up. At tempo 120 and a rate of 44100, beat 3 starts at sample 66150.
            const size_t start = static_cast<size_t>(std::llround(beat * secondsPerBeat * rate));
            beat += note.beats;
            // A rest makes no sound, but its beats are already counted, so later notes keep their
            // place.
            if (note.frequency <= 0) continue;
            const float f = voice.tone.wave == Wave::Noise ? note.frequency * kNoiseNoteRate : note.frequency;
            // The gate shortens only the sounding part: a half-second note with a gate of 0.9
            // sounds for 0.45 seconds, then is silent until the next.
            addTone(out, start, note.beats * secondsPerBeat * voice.gate, f, f, voice.tone, rate);
        }
    }
    // Notes never run past the tune's end, so a looping tune starts again on the beat.
    out.resize(static_cast<size_t>(std::lround(tune.seconds() * static_cast<float>(rate))));
    // Voices add up, so three at full volume could reach 3; whatever goes beyond 1 is cut off.
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
    return out;
}

// Only the folder directly above the file counts: "music/a.txt" is a tune, "music/old/a.txt" is an
// effect.
bool isTuneFile(const std::filesystem::path& file) { return file.parent_path().filename() == "music"; }

// Throws if the file is unusable and returns nothing otherwise. Text is parsed in full and the
// result dropped; for other files only the first 12 bytes are looked at.
void checkSoundFile(const std::filesystem::path& file) {
    const std::string fileName = file.generic_string();
    const std::string ext = file.extension().string();
    if (ext == ".txt") {
        const std::string text = readAssetFile(file);
        if (isTuneFile(file)) parseTune(text, fileName);
        else parseEffect(text, fileName);
        return;
    }
    std::ifstream in(file, std::ios::binary);
    char head[12] = {};
    in.read(head, sizeof head);
    // A file shorter than 12 bytes fails the read, so it ends up here as well.
    if (!in) throw AssetError(fileName, 0, "cannot be read, or too short to be a sound");
    const std::string_view h(head, sizeof head);
    // In a WAVE file bytes 4 to 7 hold a size, so they are left out of the comparison.
    if (ext == ".wav" && !(h.substr(0, 4) == "RIFF" && h.substr(8, 4) == "WAVE"))
        throw AssetError(fileName, 0, "not a WAVE file");
    if (ext == ".ogg" && h.substr(0, 4) != "OggS") throw AssetError(fileName, 0, "not an Ogg file");
}

// AudioSystem calls this on the loader's thread as well as its own, so it should keep working
// without shared state.
std::vector<float> synthesizeFile(const std::filesystem::path& file, int rate) {
    const std::string text = readAssetFile(file);
    if (isTuneFile(file)) return render(parseTune(text, file.generic_string()), rate);
    return render(parseEffect(text, file.generic_string()), rate);
}

}  // namespace hop
