#pragma once
// The running game: the scene's objects and their lifecycle, the frame loop, delayed calls,
// scene loads and the platform services behind the Engine interface.

#include "engine/content/Content.h"
#include "engine/scene/AppPlatform.h"
#include "engine/scene/BehaviourPhases.h"
#include "engine/scene/DelayedCalls.h"
#include "engine/scene/ObjectBuilder.h"
#include "engine/scene/Services.h"
#include "engine/headless/Trace.h"
#include "engine/services/ServicePorts.h"
#include "engine/scene/WorldSystem.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/SceneObject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hop {

class Behaviour;
class Registry;

struct WorldOptions {
    uint64_t seed = 0;
    RunningPlatform platform = RunningPlatform::Desktop;
    /// Game time per physics step.
    float fixedStep = 1.0f / 60.0f;
    int maxPhysicsStepsPerFrame = 5;
    /// World units per second squared; each body scales it by its gravity scale.
    Vec2 gravity{0, -9.81f};
    /// Log lines are also written to standard error.
    bool echoLog = true;
    /// Opens a checked http(s) address; empty in headless runs, where only the trace sees it.
    std::function<void(const std::string&)> openUrl;
};

class World final : public Engine, private ComponentEvents {
public:
    World(Content& content, Preferences& prefs, WorldOptions options = {});
    ~World() override;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- Engine ---
    SceneObject* create(const TemplateRef& tmpl, Vec3 position) override;
    SceneObject* create(const TemplateRef& tmpl, Vec3 position, float degreesZ) override;
    SceneObject* create(const TemplateRef& tmpl) override;
    void destroy(SceneObject& object, float delaySeconds = 0) override;
    SceneObject* findFirstByTag(std::string_view tag) override;
    std::vector<SceneObject*> findAllByTag(std::string_view tag) override;
    void keepAcrossScenes(SceneObject& object) override;
    void loadScene(std::string_view name) override;
    const std::string& sceneName() const override { return sceneName_; }
    const Time& time() const override { return time_; }
    void setTimeScale(float scale) override;
    Log& log() override { return app_; }
    Random& random() override { return random_; }
    const Keyboard& keyboard() const override { return keys_; }
    Preferences& prefs() override { return prefs_; }
    AppServices& app() override { return app_; }
    TweenService& tweens() override;
    Advertising& advertising() override { return services_.advertising(); }
    GameServices& gameServices() override { return services_.gameServices(); }

    // --- Running ---
    /// Loads the first scene at once. Throws LoadError when the scene is missing or broken.
    void start(std::string_view sceneName);
    /// Runs one frame of the given real length (seconds; capped at 1/3 s). While a service
    /// screen is up it is a screen frame: the scene stands still and the screen runs instead.
    void runFrame(float realSeconds);
    bool quitRequested() const { return app_.quitRequested(); }

    // --- For engine systems, the runner and tests ---
    void addSystem(WorldSystem& system);
    void setTweenService(TweenService& tweens) { tweens_ = &tweens; }
    /// The advertising and game-services providers; their answers arrive as each frame begins.
    ServicePorts& services() { return services_; }
    const ServicePorts& services() const { return services_; }
    void setTrace(TraceSink* trace) { trace_.setSink(trace); }
    KeyState& keys() { return keys_; }
    Content& content() { return content_; }
    const Content& content() const { return content_; }
    const Preferences& preferences() const { return prefs_; }
    const WorldOptions& options() const { return options_; }
    /// Every live object in creation order (children included).
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    SceneObject* findByName(std::string_view name) const;
    /// Runs the contact hooks of both objects' behaviours, each told of the other.
    void reportContact(SceneObject& a, SceneObject& b, ContactKind kind);
    /// Builds an object tree from a blueprint, outside any file (tests and tools).
    SceneObject* build(const ObjectSpec& blueprint, SceneObject* parent = nullptr);
    /// Adds a component of a registered type to a live object (tests and tools).
    Component& addComponent(SceneObject& object, const Description& type);
    /// Calls a behaviour's operation without parameters by name; logs and returns false for an
    /// unknown name or one that takes arguments.
    bool invoke(Behaviour& behaviour, std::string_view operation);
    /// The delayed calls; frame phase 5 runs the due ones.
    DelayedCalls& delayedCalls() { return calls_; }
    /// The log lines written so far (most recent last).
    const std::vector<std::string>& logLines() const { return app_.logLines(); }
    /// Writes one trace line with the frame and clocks filled in.
    void trace(const char* event, Json fields = Json::object()) { trace_.emit(event, std::move(fields)); }
    bool tracing() const { return trace_.on(); }

    /// Called by SceneObject::setActive so the change reaches the hierarchy and the trace.
    void objectActiveChanged(SceneObject& object, bool on);

private:
    // Engine: what the platform's own types hand over.
    ComponentEvents& componentEvents() override { return *this; }
    // ComponentEvents: the components' setters report changes here so they reach the trace.
    void textChanged(const Text& text) override;
    void spriteChanged(const Sprite& sprite) override;
    void volumeChanged(const AudioSource& source) override;

    struct TimedDestroy {
        double due;
        ObjectRef object;
    };
    class BuildContext;

    void write(std::string_view line) { app_.write(line); }

    SceneObject* instantiate(const Template& tmpl, const Vec3* position, const Vec3* rotation);
    void adoptScratch(const std::filesystem::path& file, const SceneObject* traced);
    void commit(size_t first, size_t end);
    void activateTree(SceneObject& object);
    void setActiveInHierarchy(SceneObject& object, bool on);
    void registerBehaviour(Behaviour& b);
    void setLive(SceneObject& object, bool live);
    void runScreenFrame(float realSeconds);
    void endOfFrame();
    void removeMarked();
    void replaceScene(const std::string& name);
    void markDestroyed(SceneObject& object);
    /// Marks one object for destruction, in its handle's table entry too.
    static void flagDestroyed(SceneObject& object) {
        object.destroyed_ = true;
        if (object.slot_ < object_slots::tableSize) object_slots::table[object.slot_].destroyed = true;
    }
    void traceCreate(const SceneObject& object);

    Content& content_;
    Preferences& prefs_;
    WorldOptions options_;
    SeededRandom random_;
    KeyState keys_;
    TweenService* tweens_ = nullptr;
    std::vector<WorldSystem*> systems_;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    BuiltObjects scratch_;  // objects being built, before they join objects_
    BehaviourPhases phases_;
    std::vector<TimedDestroy> timedDestroys_;
    bool anyMarked_ = false;

    Time time_;
    TraceEvents trace_{time_};
    DelayedCalls calls_{trace_};
    AppPlatform app_;
    ServicePorts services_{time_, trace_};
    uint64_t nextId_ = 1;
    std::string sceneName_;
    std::string pendingScene_;
};

/// The slot table behind ObjectRef: handles stay valid, and cheap, across any number of
/// objects created and removed.
namespace object_slots {
uint32_t acquire(SceneObject* object, uint32_t& generation);
void release(uint32_t slot);
}  // namespace object_slots

}  // namespace hop
