/*
 * Routes SDL events through handle into two outputs: the world's key state and PointerInput's
 * queue. Keyboard keys, controller buttons and stick directions each become a numbered holder of a
 * key name; hold and letGo count the holders, so the world sees one press and one release however
 * many overlap. The scene's InputMap is consulted only when something goes down, as a release
 * looks up what its holder pressed. Mouse and finger positions are scaled with the sizes from
 * setScreen, which must therefore be called again whenever the window or letterbox changes.
 */
#include "engine/input/DeviceInput.h"

#include "engine/input/KeyMap.h"
#include "engine/scene/ExactComponent.h"
#include "engine/scene/World.h"

#include <cctype>

namespace hop {

namespace {

constexpr int kMousePointer = 0;  // fingers get 1, 2, ...

// Who holds a key: a keyboard key by its scancode; a controller's button or stick direction by
// the controller's instance id and the control, in a range above every scancode.
int64_t keyboardHolder(SDL_Scancode code) { return static_cast<int64_t>(code); }
// Each controller owns 256 consecutive numbers, so all its holders can be found by range when it
// is unplugged. Pad 1 with control 5 gives 4294967296 + 256 + 5 = 4294967557.
int64_t padHolder(SDL_JoystickID pad, int control) { return (int64_t{1} << 32) + int64_t{pad} * 256 + control; }
// The four directions take controls 128 to 131, which must stay below 256 or they would run into
// the next controller's range.
constexpr int kStickBase = 128;  // stick directions after the buttons: left, right, up, down

}  // namespace

DeviceInput::DeviceInput(World& world, PointerInput& pointer) : world_(world), pointer_(pointer) {}

DeviceInput::~DeviceInput() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

void DeviceInput::setScreen(int windowWidth, int windowHeight, const Letterbox& box) {
    // At least 1, because handle divides by both sizes.
    windowWidth_ = std::max(windowWidth, 1);
    windowHeight_ = std::max(windowHeight, 1);
    box_ = box;
}

std::string DeviceInput::keyName(const SDL_Keysym& key) {
    if (key.scancode == SDL_SCANCODE_AC_BACK || key.sym == SDLK_AC_BACK) return "escape";
    std::string name = SDL_GetKeyName(key.sym);
    // The cast to unsigned char matters for names with non-ASCII bytes: tolower is undefined for
    // negative values other than EOF.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// The cached object is checked on every call, so a map that was destroyed, deactivated or removed
// from its object stops applying at once. While the scene has no map the cache stays empty and
// each call searches again, which lets a later one be found.
const InputMap& DeviceInput::currentMap() const {
    SceneObject* o = mapObject_.get();
    if (!o || o->isDestroyed() || !o->activeInHierarchy() || !exactComponent<InputMap>(*o)) {
        // The scene's map, found again when the last one went (or was never seen).
        o = findInputMap(world_);
        mapObject_ = o ? o->ref() : ObjectRef();
    }
    return o ? *exactComponent<InputMap>(*o) : defaults_;
}

// Only empties the cache; the next currentMap call does the search.
void DeviceInput::onSceneLoaded(World&) { mapObject_ = {}; }

void DeviceInput::onObjectActivated(SceneObject& object) {
    if (exactComponent<InputMap>(object)) mapObject_ = object.ref();
}

const std::string& DeviceInput::mappedKey(SDL_GameControllerButton button) const {
    // Static because a reference to it is returned. Its empty name makes hold ignore buttons that
    // have no mapping.
    static const std::string none;
    const InputMap& m = currentMap();
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return m.up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return m.down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return m.left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return m.right;
        case SDL_CONTROLLER_BUTTON_A: return m.buttonA;
        case SDL_CONTROLLER_BUTTON_B: return m.buttonB;
        case SDL_CONTROLLER_BUTTON_X: return m.buttonX;
        case SDL_CONTROLLER_BUTTON_Y: return m.buttonY;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return m.leftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return m.rightShoulder;
        case SDL_CONTROLLER_BUTTON_START: return m.start;
        case SDL_CONTROLLER_BUTTON_BACK: return m.back;
        default: return none;
    }
}

// The first holder of a key presses it, later ones only raise the count. With the space bar and a
// controller button both on "space", the count goes 1, 2 with one press; letting go takes it to 1,
// then 0, and only then is the key released. A holder that already has a key keeps it, so a
// repeated down event cannot count twice.
void DeviceInput::hold(int64_t holder, const std::string& key) {
    if (key.empty() || holders_.count(holder)) return;
    holders_[holder] = key;
    if (holds_[key]++ == 0) world_.keys().press(key);
}

void DeviceInput::letGo(int64_t holder) {
    auto it = holders_.find(holder);
    if (it == holders_.end()) return;
    // A copy, since erasing the entry destroys the string that is still needed below.
    const std::string key = it->second;
    holders_.erase(it);
    auto count = holds_.find(key);
    if (count != holds_.end() && --count->second <= 0) {
        holds_.erase(count);
        world_.keys().release(key);
    }
}

// Each letGo removes its holder from the map, so the loop starts from the beginning every time and
// ends when none is left.
void DeviceInput::releaseAll() {
    while (!holders_.empty()) letGo(holders_.begin()->first);
    // With the flags cleared, a stick still pushed over presses its direction again on its next
    // motion event beyond kStickPress.
    stickHeld_.clear();
    // The position is left empty because PointerInput::up ignores it for scene objects: a held
    // button gets its release wherever the pointer was.
    if (mouseDown_) pointer_.queue({PointerInput::Event::Kind::Up, kMousePointer, {}, {}});
    mouseDown_ = false;
    for (const auto& [finger, id] : fingers_) pointer_.queue({PointerInput::Event::Kind::Up, id, {}, {}});
    fingers_.clear();
}

void DeviceInput::stick(SDL_JoystickID pad, int axis, float value) {
    const InputMap& m = currentMap();
    // Each axis has two directions: the negative one (left, up) and the positive one.
    const int negative = axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 2;
    // Indexed by direction, so the order must match the numbering used for the holders: 0 left, 1
    // right, 2 up, 3 down.
    const std::string* keys[] = {&m.left, &m.right, &m.up, &m.down};
    // Both sides are checked on each event, so a stick flicked from one end to the other lets go
    // of the first direction and presses the second in one call. On the vertical axis, -0.6 gives
    // 0.6 along "up" and presses it, -0.4 keeps it held, and -0.2 lets it go.
    for (int side = 0; side < 2; ++side) {
        const int direction = negative + side;
        const int64_t holder = padHolder(pad, kStickBase + direction);
        const float along = side == 0 ? -value : value;
        bool& held = stickHeld_[holder];
        if (!held && along > kStickPress) {
            held = true;
            hold(holder, *keys[direction]);
        } else if (held && along < kStickRelease) {
            held = false;
            letGo(holder);
        }
    }
}

// With anywhere set there is always a value, possibly outside the logical screen, so callers may
// dereference it unchecked. Without it, a point on the bars gives nullopt.
std::optional<Vec2> DeviceInput::logicalAt(float outputX, float outputY, bool anywhere) const {
    if (anywhere) return box_.toLogicalAnywhere({outputX, outputY});
    return box_.toLogical({outputX, outputY});
}

// Gives a new finger the lowest free id. If fingers hold 1 and 2 and the first lifts, the next one
// down gets 1 again; a finger already known keeps its id.
int DeviceInput::pointerFor(SDL_FingerID finger) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    auto taken = [&](int id) {
        for (const auto& [f, used] : fingers_)
            if (used == id) return true;
        return false;
    };
    int id = 1;
    while (taken(id)) ++id;
    fingers_[finger] = id;
    return id;
}

bool DeviceInput::handle(const SDL_Event& e) {
    using Kind = PointerInput::Event::Kind;
    // Mouse positions are in window points; the letterbox is in drawable pixels.
    const float toOutputX = static_cast<float>(box_.outputWidth) / static_cast<float>(windowWidth_);
    // On a window 1280 points high with 2560 drawable pixels the factor is 2, so a mouse y of 100
    // becomes 200.
    const float toOutputY = static_cast<float>(box_.outputHeight) / static_cast<float>(windowHeight_);
    switch (e.type) {
        case SDL_KEYDOWN: {
            if (e.key.repeat) return true;  // auto-repeat is not a new press
            const std::string name = keyName(e.key.keysym);
            // The name picks the key but the scancode identifies the holder, so key-up finds the
            // right entry even if the layout or the map changed meanwhile.
            if (!name.empty()) hold(keyboardHolder(e.key.keysym.scancode), keyboardKey(name, currentMap()));
            return true;
        }
        case SDL_KEYUP: letGo(keyboardHolder(e.key.keysym.scancode)); return true;
        // Typed text is for a service screen's text field; the game itself reads keys only.
        case SDL_TEXTINPUT: world_.services().screens().queueText(e.text.text); return true;

        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches come as touches; SDL's mouse copies of them are dropped.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Only a press has to land on the logical screen. A release is mapped from anywhere,
            // so a drag that ends on a bar still sends its Up.
            const auto at = logicalAt(static_cast<float>(e.button.x) * toOutputX, static_cast<float>(e.button.y) * toOutputY, !down);
            if (down && at) {
                mouseDown_ = true;
                pointer_.queue({Kind::Down, kMousePointer, *at, {}});
            } else if (!down && mouseDown_) {
                mouseDown_ = false;
                pointer_.queue({Kind::Up, kMousePointer, *at, {}});
            }
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return true;
            // Mapped from anywhere, so a slider keeps following a drag that leaves the logical
            // screen.
            const auto at = logicalAt(static_cast<float>(e.motion.x) * toOutputX, static_cast<float>(e.motion.y) * toOutputY, true);
            pointer_.queue({Kind::Move, kMousePointer, *at, {}});
            return true;
        }

        // Touch positions run from 0 to 1 across the window.
        case SDL_FINGERDOWN: {
            const auto at = logicalAt(e.tfinger.x * static_cast<float>(box_.outputWidth),
                                      e.tfinger.y * static_cast<float>(box_.outputHeight), false);
            // The id is assigned only for a touch that hit the screen; an entry in fingers_ is
            // what lets later motion and lift events through.
            if (at) pointer_.queue({Kind::Down, pointerFor(e.tfinger.fingerId), *at, {}});
            return true;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            auto it = fingers_.find(e.tfinger.fingerId);
            if (it == fingers_.end()) return true;  // it went down on a bar
            const auto at = logicalAt(e.tfinger.x * static_cast<float>(box_.outputWidth),
                                      e.tfinger.y * static_cast<float>(box_.outputHeight), true);
            pointer_.queue({e.type == SDL_FINGERUP ? Kind::Up : Kind::Move, it->second, *at, {}});
            // Erased after the Up is queued, as the id is read from this entry; this frees it for
            // the next finger.
            if (e.type == SDL_FINGERUP) fingers_.erase(it);
            return true;
        }

        case SDL_CONTROLLERDEVICEADDED: {
            // For an added device, which is a device index; the other controller events carry the
            // instance id, so pads_ is keyed by that.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                // SDL counts opens of the same controller, so this close only undoes the extra
                // open and the stored handle stays valid.
                if (pads_.count(id)) SDL_GameControllerClose(pad);
                else pads_[id] = pad;
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const SDL_JoystickID id = e.cdevice.which;
            // Collected first, because letGo erases from holders_ and would invalidate the
            // iterator of a loop over it. The half-open range covers the controller's buttons and
            // its stick directions alike.
            std::vector<int64_t> held;
            for (const auto& [holder, key] : holders_)
                if (holder >= padHolder(id, 0) && holder < padHolder(id, 256)) held.push_back(holder);
            for (int64_t holder : held) letGo(holder);
            std::erase_if(stickHeld_, [&](const auto& s) { return s.first >= padHolder(id, 0) && s.first < padHolder(id, 256); });
            if (auto it = pads_.find(id); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            // The map is read at the press only; the button-up below releases whatever key was
            // stored then.
            hold(padHolder(e.cbutton.which, e.cbutton.button), mappedKey(static_cast<SDL_GameControllerButton>(e.cbutton.button)));
            return true;
        case SDL_CONTROLLERBUTTONUP: letGo(padHolder(e.cbutton.which, e.cbutton.button)); return true;
        case SDL_CONTROLLERAXISMOTION:
            // Other axes count as handled but press nothing. A raw value of 20000 becomes about
            // 0.61 and presses a direction; back at 9000, about 0.27, it is let go.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                stick(e.caxis.which, e.caxis.axis, static_cast<float>(e.caxis.value) / 32767.0f);
            return true;
        default: return false;
    }
}

}  // namespace hop
