#pragma once
// Tween requests: a behaviour asks the engine to animate one scene object's position, scale,
// angles or transparency over time, with an ease curve, a delay and a loop mode. Requests are
// written as lists of named arguments, the way the game's design writes them:
//
//     engine().tweens().moveBy(object(), {{"y", jumpAmt}, {"time", jmpTme}, {"easetype", "easeInOutQuad"}});
//     engine().tweens().shakePosition(*scoreTarg, {{"x", 0.15f}, {"time", 0.4f}, {"delay", 2}});
//
// docs/tweens.md lists every operation, argument and rule.

#include "platform/Math.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace hop {

class SceneObject;

/// One argument value: a number (whole numbers, floats and doubles all count as the same
/// float), a name (an ease curve or a loop mode), or a vector.
class TweenValue {
public:
    enum class Kind : uint8_t { Number, Name, Vector };

    template <class T>
        requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
    TweenValue(T number) : kind_(Kind::Number), number_(static_cast<double>(number)) {}  // NOLINT: implicit on purpose
    TweenValue(bool) = delete;  // a flag is no tween argument; refuse it at compile time
    TweenValue(const char* name) : kind_(Kind::Name), name_(name) {}  // NOLINT
    TweenValue(std::string_view name) : kind_(Kind::Name), name_(name) {}  // NOLINT
    TweenValue(const std::string& name) : kind_(Kind::Name), name_(name) {}  // NOLINT
    TweenValue(Vec3 vector) : kind_(Kind::Vector), vector_(vector) {}  // NOLINT

    Kind kind() const { return kind_; }
    /// The number as given (check kind() first).
    double number() const { return number_; }
    std::string_view name() const { return name_; }
    Vec3 vector() const { return vector_; }

private:
    Kind kind_;
    union {
        double number_;
        std::string_view name_;
        Vec3 vector_;
    };
};

/// A named argument. Names and name values are only read during the request call.
struct TweenArg {
    std::string_view name;
    TweenValue value;
};

enum class TweenOp : uint8_t { MoveTo, MoveBy, ScaleTo, ScaleBy, RotateTo, RotateBy, ShakePosition, FadeTo };

/// The operation's name as requests from data spell it ("moveTo", "shakePosition", ...).
std::string_view tweenOpName(TweenOp op);

/// The engine's tween service. Every request is checked when it is made: one with an
/// unknown argument name, ease or loop name, a value of the wrong kind, or a negative or
/// non-finite time, speed or delay is refused with one log line naming the object and the
/// argument, and nothing changes. Accepted requests start in the frame's tween phase (after
/// their delay) and run on game time.
class TweenService {
public:
    virtual ~TweenService() = default;

    /// Sends one request. The object must be live; requests for an object marked for
    /// destruction are ignored.
    virtual void request(SceneObject& object, TweenOp op, std::span<const TweenArg> args) = 0;
    /// A request from data: the operation by name. An unknown name is refused with a log line.
    virtual void request(SceneObject& object, std::string_view op, std::span<const TweenArg> args) = 0;
    /// Ends every tween of the object, waiting or running, leaving it where it is.
    virtual void stop(SceneObject& object) = 0;
    /// How many requests for the object are waiting for their delay or running.
    virtual int count(const SceneObject& object) const = 0;

    using Args = std::initializer_list<TweenArg>;
    /// "x", "y", "z" (world coordinates; an axis not given keeps its value) or "position".
    void moveTo(SceneObject& o, Args args) { request(o, TweenOp::MoveTo, span(args)); }
    /// "x", "y", "z" or "amount": an offset along the object's own axes.
    void moveBy(SceneObject& o, Args args) { request(o, TweenOp::MoveBy, span(args)); }
    /// "x", "y", "z" or "scale": the target local scale.
    void scaleTo(SceneObject& o, Args args) { request(o, TweenOp::ScaleTo, span(args)); }
    /// "x", "y", "z" or "amount": factors on the scale the object has when the request begins.
    void scaleBy(SceneObject& o, Args args) { request(o, TweenOp::ScaleBy, span(args)); }
    /// "x", "y", "z" or "rotation": target angles in degrees.
    void rotateTo(SceneObject& o, Args args) { request(o, TweenOp::RotateTo, span(args)); }
    /// "x", "y", "z" or "amount": full turns (1 is 360 degrees).
    void rotateBy(SceneObject& o, Args args) { request(o, TweenOp::RotateBy, span(args)); }
    /// "x", "y", "z" or "amount": the amplitude of a random shake that dies away.
    void shakePosition(SceneObject& o, Args args) { request(o, TweenOp::ShakePosition, span(args)); }
    /// "a": the target alpha of the object's sprites, texts and images, children included.
    void fadeTo(SceneObject& o, Args args) { request(o, TweenOp::FadeTo, span(args)); }

private:
    static std::span<const TweenArg> span(Args args) { return {args.begin(), args.size()}; }
};

}  // namespace hop
