#pragma once
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hop {

/// One scripted input for the headless runner.
///
/// A script has one event a line, `TIME EVENT ARGS...`, with TIME in unscaled seconds since the
/// run began (a non-negative decimal such as `0`, `1.5` or `.25`):
///
///     0.5 key-down space      # held until key-up
///     0.7 key-up space
///     1   key escape          # down for one frame
///     2   press PlayButton    # press and release, apart in time...
///     2.1 release PlayButton
///     3   click PlayButton    # ...or both at once: pointer down and up at the centre of the
///                             # UI button on the scene object named PlayButton
///     4   touch-down 0 120.5 300
///     4.2 touch-up 0 180 300
///     5   focus-lost
///     6   focus-gained
///     7   type Frog King      # text typed into a service screen's text field
///
/// '#' starts a comment running to the end of the line; blank lines are ignored. Key names are
/// the platform's lower-case names ("space", "a", "f11", ...): letters a-z, digits and '_'. A
/// scripted key presses what that key on a desktop keyboard presses (ScriptedKeys below), so
/// `key up` and `key w` press what the Up arrow and W press.
///
/// A press or click names an object that must be active at that moment and have a button or
/// switch; otherwise the run ends at that line as if the line were malformed (PointerInput's
/// ScriptedPressError). A name that is not in the scene at all only writes a log line.
struct InputEvent {
    enum class Kind {
        KeyDown, KeyUp, KeyTap, Press, Release, Click, TouchDown, TouchUp, FocusLost, FocusGained, Type
    };
    double time = 0;      // unscaled seconds since the run began
    Kind kind{};
    std::string name;     // key name, object name, or the typed text
    int touchId = 0;
    float x = 0, y = 0;   // logical pixels for touches
    int line = 0;         // line in the script

    friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

/// Thrown for a malformed script; what() reads "FILE:LINE: reason" (e.g. "input.txt:3: unknown
/// event 'jump'"), or "FILE: reason" when the file could not be read at all (line 0).
struct InputScriptError : std::runtime_error {
    InputScriptError(std::string_view fileName, int line, std::string reason);

    int line;
    /// The message without the "FILE:LINE: " in front.
    std::string reason;
};

/// Parses a whole script. The events come back sorted by time; events with the same time
/// keep their order in the script.
std::vector<InputEvent> parseInputScript(std::string_view text, std::string_view fileName);

/// Reads and parses a script file; a file that cannot be read throws with line 0.
std::vector<InputEvent> loadInputScript(const std::filesystem::path& file);

class World;

/// Plays a script's key events into the world's key state as a desktop keyboard would: each
/// key through the scene's map (engine/input/KeyMap.h), let go of as what it pressed when it
/// went down (even if the scene and its map changed in between), and a key that two scripted
/// keys hold let go when the last of them is.
class ScriptedKeys {
public:
    explicit ScriptedKeys(World& world) : world_(world) {}
    /// Takes a key-down, key-up or key event; others are not keys and are left alone.
    void apply(const InputEvent& event);

private:
    World& world_;
    std::map<std::string, std::string> pressed_;  // scripted key -> the key it holds
    std::map<std::string, int> holds_;            // how many scripted keys hold each key
};

}  // namespace hop
