#pragma once
// What behaviours ask of the engine: objects, scenes, time and the platform's services.

#include "platform/Math.h"
#include "platform/Refs.h"
#include "platform/Time.h"

#include <string_view>
#include <vector>

namespace hop {

class SceneObject;
class Log;
class Random;
class Keyboard;
class Preferences;
class AppServices;
class TweenService;
class Advertising;
class GameServices;
class Behaviour;
struct OperationInfo;
struct CallArguments;
struct Text;
struct Sprite;
struct AudioSource;

/// The engine's delayed calls, as Behaviour::schedule hands them over once it has found the
/// member in the behaviour's description.
class CallScheduler {
public:
    virtual ~CallScheduler() = default;
    /// Queues `operation` of `behaviour` to run `delaySeconds` of game time from now (0, also
    /// for a negative or not finite delay: at the next processing of delayed calls).
    virtual void scheduleCall(Behaviour& behaviour, const OperationInfo& operation, float delaySeconds,
                              const CallArguments& arguments) = 0;
};

/// Changes to the platform's own components that the engine hears of as they happen (the trace
/// records them); the components' setters report them.
class ComponentEvents {
public:
    virtual ~ComponentEvents() = default;
    virtual void textChanged(const Text& text) = 0;
    virtual void spriteChanged(const Sprite& sprite) = 0;
    virtual void volumeChanged(const AudioSource& source) = 0;
};

class Engine {
public:
    virtual ~Engine() = default;

    /// Creates an instance of a template at a world position with the identity rotation.
    virtual SceneObject* create(const TemplateRef& tmpl, Vec3 position) = 0;
    /// Creates an instance at a world position, turned by `degreesZ` about the depth axis.
    virtual SceneObject* create(const TemplateRef& tmpl, Vec3 position, float degreesZ) = 0;
    /// Creates an instance at the position and rotation stored in the template itself.
    virtual SceneObject* create(const TemplateRef& tmpl) = 0;
    /// Removes the object (and its children) at the end of this frame, or once `delaySeconds`
    /// of game time have passed. Its pending delayed calls never run.
    virtual void destroy(SceneObject& object, float delaySeconds = 0) = 0;

    /// The first active object with exactly this tag, in creation order; null when none.
    virtual SceneObject* findFirstByTag(std::string_view tag) = 0;
    /// Every active object with this tag, in creation order.
    virtual std::vector<SceneObject*> findAllByTag(std::string_view tag) = 0;
    /// The object (with its children) survives the next scene loads.
    virtual void keepAcrossScenes(SceneObject& object) = 0;

    /// Replaces the scene at the end of this frame. An unknown name is logged and ignored.
    virtual void loadScene(std::string_view name) = 0;
    virtual const std::string& sceneName() const = 0;

    virtual const Time& time() const = 0;
    /// 0 pauses game time, physics, delayed calls and tweens; frame steps still run.
    virtual void setTimeScale(float scale) = 0;

    virtual Log& log() = 0;
    virtual Random& random() = 0;
    virtual const Keyboard& keyboard() const = 0;
    virtual Preferences& prefs() = 0;
    virtual AppServices& app() = 0;
    virtual TweenService& tweens() = 0;
    /// The advertising network (platform/Advertising.h).
    virtual Advertising& advertising() = 0;
    /// The game-services leaderboard (platform/GameServices.h).
    virtual GameServices& gameServices() = 0;

private:
    // The platform's own types reach the engine's side of their work through these; behaviours
    // use those types (Behaviour::schedule, Text::setText, ...) instead.
    friend class Behaviour;
    friend struct Text;
    friend struct Sprite;
    friend struct AudioSource;
    CallScheduler& callScheduler() { return *callScheduler_; }
    virtual ComponentEvents& componentEvents() = 0;

protected:
    /// Where delayed calls go: the engine sets it as it is made. (A plain pointer, so that
    /// scheduling a call is one indirect call, not two.)
    CallScheduler* callScheduler_ = nullptr;
};

}  // namespace hop
