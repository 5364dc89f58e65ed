#pragma once
// The two music channels and the steps their players and switches share. Each channel has a
// tag for its music object and a preferences key for the player's choice; a channel's
// behaviours only ever use their own pair, so switching one channel leaves the other alone.

#include "platform/Refs.h"

#include <cstdint>
#include <string_view>

namespace hop {

class Engine;
class SceneObject;

struct MusicChannel {
    std::string_view tag;  // carried by the channel's music object
    std::string_view key;  // 0 (or nothing stored): music on; 1: music off
};

inline constexpr MusicChannel kMusicChannel{"Music", "MusicStatus"};
inline constexpr MusicChannel kGameMusicChannel{"GameMusic", "Mus_Status"};

inline constexpr int32_t kMusicOn = 0;
inline constexpr int32_t kMusicOff = 1;
/// "On" as a switch sets it: a little under half volume.
inline constexpr float kSwitchedOnVolume = 0.47f;

/// Removes the channel's running music object, if there is one, to make way for a new track.
void dropRunningTrack(Engine& engine, const MusicChannel& channel);
/// Starts a track from its template at the template's own position, silent when the player
/// switched the channel off, and keeps it playing across scene loads. Null without a template.
SceneObject* startTrack(Engine& engine, const MusicChannel& channel, const TemplateRef& track);
/// Sets the music's volume and the switch's position from the stored choice. A stored value
/// other than on or off changes nothing.
void showStoredChoice(Engine& engine, const MusicChannel& channel, SceneObject* music, SceneObject* switchObject);
/// Flips the stored choice and the music's volume with it; a stored value other than on or
/// off is left alone.
void flipStoredChoice(Engine& engine, const MusicChannel& channel, SceneObject* music);

}  // namespace hop
