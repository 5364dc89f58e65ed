#pragma once
// Turns SDL's input events into the game's input: keys by the platform's lower-case key names
// into the world's key state, the arrow keys and W and S onto the directions of the scene's
// InputMap (engine/input/KeyMap.h); the mouse and touches into pointer events in logical pixels,
// mapped through the letterbox (a press on the bars hits nothing); game controllers into the
// key names that the same InputMap gives their buttons and directions; typed text to the
// service screen on top (engine/services/ServiceScreen.h), when it has a text field.
//
// Several devices may hold one key (the space bar, the Up arrow and a controller's A button):
// the key is let go when the last of them lets go.

#include "engine/input/Pointer.h"
#include "engine/scene/WorldSystem.h"
#include "platform/Components.h"
#include "platform/Refs.h"

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>

namespace hop {

class DeviceInput final : public WorldSystem {
public:
    /// Stick positions beyond this (of full travel) press a direction; it is let go again
    /// below the smaller one, so a stick resting near the line does not flicker.
    static constexpr float kStickPress = 0.5f, kStickRelease = 0.3f;

    DeviceInput(World& world, PointerInput& pointer);
    ~DeviceInput() override;
    DeviceInput(const DeviceInput&) = delete;
    DeviceInput& operator=(const DeviceInput&) = delete;

    /// The window's size in points (where the mouse is measured) and where the logical screen
    /// sits in its drawable pixels (more of them than points on high-DPI screens).
    void setScreen(int windowWidth, int windowHeight, const Letterbox& box);
    /// Takes one event; false when it is not input.
    bool handle(const SDL_Event& event);
    /// Lets go of every key, button and touch (the game lost focus).
    void releaseAll();

    /// The platform's name of a key: SDL's name in lower case ("space", "left shift", "f11");
    /// the Android back key is "escape". Empty for a key without a name.
    static std::string keyName(const SDL_Keysym& key);

    /// The new scene's InputMap (or the defaults) applies from now on.
    void onSceneLoaded(World& world) override;
    void onObjectActivated(SceneObject& object) override;

private:
    const InputMap& currentMap() const;
    const std::string& mappedKey(SDL_GameControllerButton button) const;
    void hold(int64_t holder, const std::string& key);
    void letGo(int64_t holder);
    void stick(SDL_JoystickID pad, int axis, float value);
    std::optional<Vec2> logicalAt(float outputX, float outputY, bool anywhere) const;
    int pointerFor(SDL_FingerID finger);

    World& world_;
    PointerInput& pointer_;
    int windowWidth_ = 720, windowHeight_ = 1280;
    Letterbox box_;
    InputMap defaults_;
    mutable ObjectRef mapObject_;  // the scene's InputMap, once found
    std::map<int64_t, std::string> holders_;  // who holds which key
    std::map<std::string, int, std::less<>> holds_;  // how many hold each key
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::map<SDL_FingerID, int> fingers_;  // to the pointer ids of PointerInput
    bool mouseDown_ = false;
    std::map<int64_t, bool> stickHeld_;
};

}  // namespace hop
