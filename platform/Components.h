#pragma once
// The engine's own components. They are plain data that behaviours read and set; the
// engine's physics, rendering, interface and audio systems act on them every frame.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Math.h"
#include "platform/Refs.h"

#include <string>
#include <vector>

namespace hop {

/// The camera of a scene: what part of the world the screen shows.
struct Camera final : Component {
    float height = 10;  // visible height in world units; the width follows the screen
    Color background{0, 0, 0, 1};
    static void describe(Describe<Camera>& d);
};

/// A picture drawn at the object's transform.
struct Sprite final : Component {
    SpriteRef sprite;
    Color color{1, 1, 1, 1};
    bool visible = true;  // the renderer's switch
    int sortingLayer = 0;  // higher layers draw over lower ones
    int order = 0;         // within a layer; depth (z) breaks ties, nearer on top
    float pixelsPerUnit = 16;
    bool flipX = false;
    /// Shows another picture (the trace records the change).
    void show(const SpriteRef& picture);
    static void describe(Describe<Sprite>& d);
};

/// Steps a Sprite on the same object through a list of pictures.
struct SpriteAnimation final : Component {
    std::vector<SpriteRef> frames;
    float framesPerSecond = 8;
    bool loop = true;
    bool playing = true;  // the animation player's switch
    float elapsed = 0;    // seconds into the animation
    static void describe(Describe<SpriteAnimation>& d);
};

enum class TextAlign { Left, Center, Right };

/// A text label drawn with the game's pixel font: in the world, or on the interface when the
/// object also has a UiRect.
struct Text final : Component {
    std::string text;
    Color color{1, 1, 1, 1};
    float size = 1;  // letter height: world units in the world, logical pixels on the interface
    TextAlign align = TextAlign::Center;
    int sortingLayer = 0;
    int order = 0;
    void setText(std::string value);
    static void describe(Describe<Text>& d);
};

enum class Anchor { Center, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };

/// Places an object on the interface canvas, in logical pixels (720 x 1280, y down) measured
/// from an anchor on the screen's edges or centre, inside the safe area.
struct UiRect final : Component {
    Anchor anchor = Anchor::Center;
    Vec2 offset{};
    Vec2 size{100, 100};
    static void describe(Describe<UiRect>& d);
};

/// A picture on the interface, filling its UiRect.
struct Image final : Component {
    SpriteRef sprite;
    Color color{1, 1, 1, 1};
    bool visible = true;
    static void describe(Describe<Image>& d);
};

/// A touch or click area on the interface (the object's UiRect) that calls named operations.
struct Button final : Component {
    OperationBinding onPress;
    OperationBinding onRelease;
    bool interactable = true;
    bool pressed = false;  // held by a pointer or touch right now
    static void describe(Describe<Button>& d);
};

/// A value from 0 to 1 set by dragging or tapping along its UiRect.
struct Slider final : Component {
    float value = 0;
    int positions = 0;  // 0: continuous; 2: a two-position switch
    OperationBinding onChange;
    /// Sets the value (snapped to the positions) and calls onChange when it changed.
    void setValue(float v);
    static void describe(Describe<Slider>& d);
};

enum class BodyKind { Dynamic, Kinematic, Static };

/// A 2D physics body. Velocity and forces go through here; the physics system carries them
/// into its world before each step and writes the results back after it.
struct Body final : Component {
    BodyKind kind = BodyKind::Dynamic;
    float mass = 1;
    float gravityScale = 1;
    float linearDrag = 0;
    bool fixedRotation = true;

    Vec2 velocity() const { return velocity_; }
    void setVelocity(Vec2 v) { velocity_ = v; velocitySet_ = true; }
    /// A force in the continuous mode, applied once: the body gains force × step ÷ mass at
    /// its next physics step.
    void addForce(Vec2 force) { pendingForce_.x += force.x; pendingForce_.y += force.y; }

    static void describe(Describe<Body>& d);

    // For the physics system.
    Vec2 takePendingForce() { Vec2 f = pendingForce_; pendingForce_ = {}; return f; }
    bool takeVelocitySet() { bool s = velocitySet_; velocitySet_ = false; return s; }
    void syncVelocity(Vec2 v) { velocity_ = v; }

private:
    Vec2 velocity_{};
    Vec2 pendingForce_{};
    bool velocitySet_ = false;
};

enum class ColliderShape { Box, Circle };

/// A collider: a solid shape, or a trigger area that only reports contacts.
struct Collider final : Component {
    ColliderShape shape = ColliderShape::Box;
    Vec2 size{1, 1};  // box width and height
    float radius = 0.5f;
    Vec2 offset{};
    bool trigger = false;
    bool enabled = true;  // a switched-off collider reports nothing
    static void describe(Describe<Collider>& d);
};

/// Plays a sound or tune. A source set to play on wake plays once when its object comes to
/// life: that is how sound templates work.
struct AudioSource final : Component {
    SoundRef clip;
    float volume = 1;
    bool loop = false;
    bool playOnWake = true;
    void setVolume(float v);
    static void describe(Describe<AudioSource>& d);
};

/// Which keys a game controller presses in this scene: each of its buttons and directions (the
/// d-pad and the left stick alike) stands for one key name, or for none when empty. The
/// keyboard's arrow keys and W and S press the same four directions (an empty one leaves the
/// key pressing itself). A scene without an InputMap gets these defaults.
struct InputMap : Component {
    std::string up = "space";
    std::string down = "x";
    std::string left = "a";
    std::string right = "d";
    std::string buttonA = "space";
    std::string buttonB;
    std::string buttonX;
    std::string buttonY;
    std::string leftShoulder;
    std::string rightShoulder;
    std::string start = "escape";
    std::string back = "escape";
    static void describe(Describe<InputMap>& d);
};

}  // namespace hop

namespace hop {
class Registry;
/// Adds the engine's own component types to a registry.
void registerEngineComponents(Registry& registry);
}  // namespace hop
