#pragma once
// Chip-style sound: effects written as a few parameter lines (a waveform sliding from one
// pitch to another under an envelope) and tunes written as voices and notes, rendered to
// samples when they are loaded. The formats are in docs/assets.md.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hop {

enum class Wave { Square, Triangle, Saw, Sine, Noise };

/// How a sound's loudness rises and falls over its length, all times in seconds: a rise from
/// silence over `attack`, a fall to the `sustain` level over `decay`, and a fade to silence
/// over the last `release` seconds.
struct Envelope {
    float attack = 0.005f;
    float decay = 0;
    float sustain = 1;
    float release = 0.02f;
    /// The loudness (0 to 1) at `t` seconds into a sound `length` seconds long.
    float at(float t, float length) const;
};

/// A waveform and how it is played.
struct Tone {
    Wave wave = Wave::Square;
    float duty = 0.5f;    // squares: the part of each cycle that is high
    float volume = 0.5f;  // 0 to 1
    Envelope envelope;
    float vibrato = 0;     // Hz of pitch wobble either way
    float vibratoRate = 6;  // wobbles per second
};

/// One line of a sound effect: a tone sliding from one frequency to another, or a rest.
struct EffectPart {
    Tone tone;
    float from = 440, to = 440;  // Hz; for noise, how often a new random level is drawn
    float seconds = 0.1f;
    bool rest = false;
};

/// A sound effect: its parts one after the other.
struct Effect {
    std::vector<EffectPart> parts;
    float seconds() const;
};

struct Note {
    float frequency = 0;  // 0 for a rest
    float beats = 1;
};

struct Voice {
    std::string name;
    Tone tone;
    float gate = 0.9f;  // the part of each note's length that sounds
    std::vector<Note> notes;
};

/// A tune: voices playing together at one tempo.
struct Tune {
    float tempo = 120;  // beats per minute
    std::vector<Voice> voices;
    /// The length of the longest voice.
    float seconds() const;
};

/// Reads a sound effect or a tune. Throws AssetError naming the file and line.
Effect parseEffect(std::string_view text, const std::string& fileName);
Tune parseTune(std::string_view text, const std::string& fileName);

/// Renders to mono samples from -1 to 1 at `rate` samples per second.
std::vector<float> render(const Effect& effect, int rate);
std::vector<float> render(const Tune& tune, int rate);

/// The frequency of a note name such as "A4" (440 Hz), "C#5" or "Bb2"; 0 when it is none.
float noteFrequency(std::string_view name);

/// A tune lives in a music/ folder; everything else is a sound effect.
bool isTuneFile(const std::filesystem::path& file);
/// Checks a sound or music file: .txt files are read in full, .wav and .ogg by their header.
/// Throws AssetError.
void checkSoundFile(const std::filesystem::path& file);
/// Renders a .txt sound or music file. Throws AssetError.
std::vector<float> synthesizeFile(const std::filesystem::path& file, int rate);

}  // namespace hop
