#pragma once
// The one way tests build and run a scene: content written by the test into a temporary
// folder (or the game's shipped content), preferences in memory, the game's full registry,
// the real frame loop at a fixed step, lookups of live objects by name, and the run's trace.

#include "tests/support/TestSupport.h"

#include "app/Session.h"
#include "engine/headless/Trace.h"
#include "platform/AppServices.h"
#include "platform/Behaviour.h"
#include "platform/SceneObject.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace hop::test {

using Json = nlohmann::json;

/// One frame at the game's usual rate.
constexpr float kFrame = 1.0f / 60.0f;

struct SceneOptions {
    uint64_t seed = 1;
    /// The frame length that runFrames and runSeconds use unless a call says otherwise.
    float step = kFrame;
    /// Starts from the content the game ships; the test's own files add to or replace it.
    bool shippedContent = false;
    /// Fails the test when the log shows a refused tween request or a delayed call of an
    /// operation that was never declared: mistakes that show nowhere else.
    bool cleanLog = false;
    /// The platform the game believes it runs on.
    RunningPlatform platform = RunningPlatform::Desktop;
};

class SceneFixture {
public:
    explicit SceneFixture(SceneOptions options = {});
    ~SceneFixture();
    SceneFixture(const SceneFixture&) = delete;
    SceneFixture& operator=(const SceneFixture&) = delete;

    // The test's content: one scene or template a file, as a designer writes them.
    void scene(const std::string& name, const std::string& objectsJson) const;
    void templ(const std::string& name, const std::string& objectJson) const;
    void file(const std::string& relative, const std::string& text) const { folder.write(relative, text); }
    /// Makes one-pixel sprite pictures of these names exist.
    void sprites(std::initializer_list<const char*> names) const;

    /// The session, built on first use; register test types on its registry before start().
    Session& session();
    Registry& registry() { return session().registry; }
    /// Drops the session with its world; the next use builds a fresh one on the same content.
    void reset();
    /// Loads the scene (reading the files the test wrote since the last start).
    World& start(const std::string& sceneName);
    World& world() { return *session().world; }

    void runFrames(int count) { runFrames(count, options_.step); }
    void runFrames(int count, float dt);
    /// Runs whole frames of the fixture's step until at least `seconds` more have passed.
    void runSeconds(double seconds);
    double now() { return world().time().now; }

    /// The live object with this name; a missing one fails the test by exception.
    SceneObject& find(const std::string& name);
    bool exists(const std::string& name);
    /// The named object's own switch.
    bool on(const std::string& name) { return find(name).activeSelf(); }
    /// Every live object with this name, in creation order.
    std::vector<SceneObject*> allNamed(const std::string& name);
    int countNamed(const std::string& name) { return static_cast<int>(allNamed(name).size()); }
    /// The live top-level objects made from a template, in creation order.
    std::vector<SceneObject*> made(const std::string& templateName);
    int count(const std::string& templateName) { return static_cast<int>(made(templateName).size()); }
    SceneObject* byId(uint64_t id);
    /// The behaviour of type T on the named object; a missing one fails the test by exception.
    template <class T>
    T& behaviourOn(const std::string& objectName) {
        T* found = find(objectName).get<T>();
        if (!found) throw std::runtime_error(objectName + " has no behaviour of the type asked for");
        return *found;
    }
    /// Calls a named operation of a behaviour on the named object now, as a button would.
    void invoke(const std::string& objectName, const std::string& operation);
    /// Taps the button or switch of the named object through the touch path, in one frame.
    void tap(const std::string& objectName);

    /// The trace's lines of one event kind, in order.
    std::vector<Json> events(const std::string& kind) const;
    /// Game times at which the named delayed call ran.
    std::vector<double> callTimes(const std::string& operation) const;
    /// The creation lines of one template, in order.
    std::vector<Json> creations(const std::string& templateName) const;
    const std::vector<std::string>& logLines() { return world().logLines(); }

    TempFolder folder;
    /// Everything the session traced since it was built.
    MemoryTrace trace;

private:
    SceneOptions options_;
    std::unique_ptr<Session> session_;
};

}  // namespace hop::test
