/*
 * Holds the shared behaviour code of the engine's components: calling operations by name, setters
 * that announce changes, and the descriptions that tie setting names to fields. The setters follow
 * one pattern: return early if nothing changes, store the new value, then notify, so whoever is
 * told already reads the new state. Descriptions bind the fields themselves, not the setters, so
 * the checks and notifications in a setter are no part of a binding. The registration function at
 * the end hands the described types to the registry.
 */
#include "platform/Components.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Registry.h"

#include <algorithm>
#include <cmath>

namespace hop {

// Does not return: the message is logged before the throw, so it stays in the log even when a
// caller catches the exception.
void Behaviour::undescribed(const char* verb) const {
    const std::string message = object().name() + ": " + description().name + " " + verb +
                                " a member that its description does not list as an operation";
    engine().log().write(message);
    throw UndescribedOperation(message);
}

// Looks the operation up in the behaviour's description and runs it at once. An unknown name or an
// operation with parameters is logged and gives false without running anything; true says only
// that the operation was called.
bool Behaviour::invoke(std::string_view operation) {
    const OperationInfo* op = description().findOperation(operation);
    if (!op) {
        engine().log().write(object().name() + ": " + description().name + " has no operation '" +
                             std::string(operation) + "'");
        return false;
    }
    // A bare name carries no values to pass, so such an operation is turned down here before the
    // call.
    if (op->takesArguments()) {
        engine().log().write(object().name() + ": " + description().name + "'s operation '" + op->name +
                             "' takes arguments and cannot be called by name");
        return false;
    }
    op->call(*this);
    return true;
}

// Setting the same text again costs one comparison and raises no event, so a label may be
// refreshed each frame.
void Text::setText(std::string value) {
    if (value == text) return;
    text = std::move(value);
    engine().componentEvents().textChanged(*this);
}

// The event is raised only when the picture really differs; showing the current one again does
// nothing.
void Sprite::show(const SpriteRef& picture) {
    if (picture == sprite) return;
    sprite = picture;
    engine().componentEvents().spriteChanged(*this);
}

void Slider::setValue(float v) {
    // A NaN would come through the clamp and differ from every value, so it would be stored and
    // reported as a change on each call.
    if (!std::isfinite(v)) return;
    v = std::clamp(v, 0.0f, 1.0f);
    // Snaps to evenly spaced stops: with 5 positions there are 4 steps, so 0.3 becomes round(1.2)
    // / 4 = 0.25. Below 2 positions the slider stays continuous, which also keeps the divisor from
    // being zero.
    if (positions >= 2) {
        const float steps = static_cast<float>(positions - 1);
        v = std::round(v * steps) / steps;
    }
    // Compared after snapping, so a drag that stays within one stop does not fire onChange.
    if (v == value) return;
    // Stored before the operations run: they read the new value, and one that sets the same value
    // again returns above instead of looping.
    value = v;
    onChange.invoke();
}

void AudioSource::setVolume(float v) {
    // An infinity is ignored and leaves the volume as it was, while a finite 3 is clamped to 1.
    if (!std::isfinite(v)) return;
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == volume) return;
    volume = v;
    engine().componentEvents().volumeChanged(*this);
}

void Camera::describe(Describe<Camera>& d) {
    d.name("Camera").summary("What part of the world the screen shows")
        .setting("height", &Camera::height)
        .setting("background", &Camera::background);
}

void Sprite::describe(Describe<Sprite>& d) {
    d.name("Sprite").summary("A picture drawn at the object's transform")
        .setting("sprite", &Sprite::sprite)
        .setting("color", &Sprite::color)
        .setting("visible", &Sprite::visible)
        .setting("sortingLayer", &Sprite::sortingLayer)
        .setting("order", &Sprite::order)
        .setting("pixelsPerUnit", &Sprite::pixelsPerUnit)
        .setting("flipX", &Sprite::flipX);
}

void SpriteAnimation::describe(Describe<SpriteAnimation>& d) {
    d.name("SpriteAnimation").summary("Steps the object's sprite through a list of pictures")
        .setting("frames", &SpriteAnimation::frames)
        .setting("framesPerSecond", &SpriteAnimation::framesPerSecond)
        .setting("loop", &SpriteAnimation::loop)
        .setting("playing", &SpriteAnimation::playing);
}

// The alignment is a choice: each listed word stands for one enum value, so a new TextAlign value
// needs an entry here to have a name.
void Text::describe(Describe<Text>& d) {
    d.name("Text").summary("A text label in the world, or on the interface with a UiRect")
        .setting("text", &Text::text)
        .setting("color", &Text::color)
        .setting("size", &Text::size)
        .choice("align", &Text::align,
                {{"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}})
        .setting("sortingLayer", &Text::sortingLayer)
        .setting("order", &Text::order);
}

// The nine anchors are the centre, the four edges and the four corners.
void UiRect::describe(Describe<UiRect>& d) {
    d.name("UiRect").summary("A place on the interface canvas, in logical pixels from an anchor")
        .choice("anchor", &UiRect::anchor,
                {{"center", Anchor::Center}, {"top", Anchor::Top}, {"bottom", Anchor::Bottom},
                 {"left", Anchor::Left}, {"right", Anchor::Right}, {"topLeft", Anchor::TopLeft},
                 {"topRight", Anchor::TopRight}, {"bottomLeft", Anchor::BottomLeft},
                 {"bottomRight", Anchor::BottomRight}})
        .setting("offset", &UiRect::offset)
        .setting("size", &UiRect::size);
}

void Image::describe(Describe<Image>& d) {
    d.name("Image").summary("A picture on the interface, filling its UiRect")
        .setting("sprite", &Image::sprite)
        .setting("color", &Image::color)
        .setting("visible", &Image::visible);
}

void Button::describe(Describe<Button>& d) {
    d.name("Button").summary("A touch area that calls named operations when pressed and released")
        .setting("onPress", &Button::onPress)
        .setting("onRelease", &Button::onRelease)
        .setting("interactable", &Button::interactable);
}

// The value is bound directly, without the clamping and snapping of setValue, so one given this
// way should already lie on a stop between 0 and 1.
void Slider::describe(Describe<Slider>& d) {
    d.name("Slider").summary("A value from 0 to 1 set by dragging or tapping")
        .setting("value", &Slider::value)
        .setting("positions", &Slider::positions)
        .setting("onChange", &Slider::onChange);
}

void Body::describe(Describe<Body>& d) {
    d.name("Body").summary("A 2D physics body")
        .choice("kind", &Body::kind,
                {{"dynamic", BodyKind::Dynamic}, {"kinematic", BodyKind::Kinematic}, {"static", BodyKind::Static}})
        .setting("mass", &Body::mass)
        .setting("gravityScale", &Body::gravityScale)
        .setting("linearDrag", &Body::linearDrag)
        .setting("fixedRotation", &Body::fixedRotation);
}

// Size and radius are both listed whatever the shape, so the description does not reject a radius
// on a box.
void Collider::describe(Describe<Collider>& d) {
    d.name("Collider").summary("A box or circle collider, solid or a trigger area")
        .choice("shape", &Collider::shape, {{"box", ColliderShape::Box}, {"circle", ColliderShape::Circle}})
        .setting("size", &Collider::size)
        .setting("radius", &Collider::radius)
        .setting("offset", &Collider::offset)
        .setting("trigger", &Collider::trigger)
        .setting("enabled", &Collider::enabled);
}

void AudioSource::describe(Describe<AudioSource>& d) {
    d.name("AudioSource").summary("Plays a sound or tune; a sound set to play on wake plays when its object comes to life")
        .setting("clip", &AudioSource::clip)
        .setting("volume", &AudioSource::volume)
        .setting("loop", &AudioSource::loop)
        .setting("playOnWake", &AudioSource::playOnWake);
}

// The setting names are separate from the member names: "a" is bound to buttonA, so renaming the
// member leaves the setting's name as it is.
void InputMap::describe(Describe<InputMap>& d) {
    d.name("InputMap").summary("The key names a game controller's buttons and directions, and the keyboard's arrow keys and W and S, press in this scene")
        .setting("up", &InputMap::up)
        .setting("down", &InputMap::down)
        .setting("left", &InputMap::left)
        .setting("right", &InputMap::right)
        .setting("a", &InputMap::buttonA)
        .setting("b", &InputMap::buttonB)
        .setting("x", &InputMap::buttonX)
        .setting("y", &InputMap::buttonY)
        .setting("leftShoulder", &InputMap::leftShoulder)
        .setting("rightShoulder", &InputMap::rightShoulder)
        .setting("start", &InputMap::start)
        .setting("back", &InputMap::back);
}

// Nothing in the descriptions registers itself, so a new component type needs its own line here as
// well.
void registerEngineComponents(Registry& registry) {
    registry.add<Camera>();
    registry.add<Sprite>();
    registry.add<SpriteAnimation>();
    registry.add<Text>();
    registry.add<UiRect>();
    registry.add<Image>();
    registry.add<Button>();
    registry.add<Slider>();
    registry.add<Body>();
    registry.add<Collider>();
    registry.add<AudioSource>();
    registry.add<InputMap>();
}

}  // namespace hop
