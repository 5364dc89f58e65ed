/*
 * Runs a scene from files a test writes and answers questions about the result. The session is
 * built on first use over the test's folder, start() rescans that folder and loads a scene, and
 * the run helpers advance it frame by frame. Object lookups read the current world, so their
 * pointers end with it, while the trace queries read lines the fixture itself owns.
 */
#include "tests/support/SceneFixture.h"

#include "engine/input/Pointer.h"
#include "platform/Describe.h"
#include "platform/Find.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace hop::test {

SceneFixture::SceneFixture(SceneOptions options) : options_(options) {}

SceneFixture::~SceneFixture() {
    // Tests session_ directly, since session() would build one just to read its log. The check
    // precedes reset() because the log goes with the world.
    if (options_.cleanLog && session_ && session_->world) {
        for (const std::string& line : session_->world->logLines()) {
            EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("refused")));
            EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("has no operation")));
        }
    }
    reset();
}

void SceneFixture::scene(const std::string& name, const std::string& objectsJson) const {
    // Both strings are pasted in unescaped: name also becomes the file name, and objectsJson must
    // be a complete JSON value, such as [] for an empty scene.
    folder.write("scenes/" + name + ".json", "{\"scene\": \"" + name + "\", \"objects\": " + objectsJson + "}\n");
}

void SceneFixture::templ(const std::string& name, const std::string& objectJson) const {
    folder.write("templates/" + name + ".json", "{\"template\": \"" + name + "\", \"object\": " + objectJson + "}\n");
}

void SceneFixture::sprites(std::initializer_list<const char*> names) const {
    for (const char* n : names) folder.write(std::string("sprites/") + n + ".txt", "pixels\n.\n");
}

Session& SceneFixture::session() {
    if (!session_) {
        SessionOptions options;
        options.builtInContent = options_.shippedContent;
        options.contentFolders.push_back(folder.path());
        options.world.seed = options_.seed;
        options.world.echoLog = false;
        options.world.platform = options_.platform;
        session_ = std::make_unique<Session>(options);
        session_->setTrace(&trace);
    }
    return *session_;
}

// The trace outlives the session, so whatever the session traces as it goes is kept too.
void SceneFixture::reset() { session_.reset(); }

World& SceneFixture::start(const std::string& sceneName) {
    // session() has to come first: it creates the session_ that the next lines dereference
    // unchecked.
    session().content.rescan();  // pick up the files the test wrote
    session_->world->start(sceneName);
    return *session_->world;
}

void SceneFixture::runFrames(int count, float dt) {
    for (int i = 0; i < count; ++i) world().runFrame(dt);
}

void SceneFixture::runSeconds(double seconds) {
    // The small subtraction absorbs rounding in the float step: 0.3 seconds at a step of 0.01f
    // divides to about 30.0000007, which would round up to 31 frames but gives 30.
    runFrames(static_cast<int>(std::ceil(seconds / options_.step - 1e-6)));
}

SceneObject& SceneFixture::find(const std::string& name) {
    SceneObject* o = world().findByName(name);
    if (!o) throw std::runtime_error("no live object named " + name);
    return *o;
}

bool SceneFixture::exists(const std::string& name) { return world().findByName(name) != nullptr; }

std::vector<SceneObject*> SceneFixture::allNamed(const std::string& name) {
    std::vector<SceneObject*> out;
    for (const auto& o : world().objects())
        if (o->name() == name && !o->isDestroyed()) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> SceneFixture::made(const std::string& templateName) {
    std::vector<SceneObject*> out;
    // Parented objects are skipped, so an instance that is later put under another object drops
    // out of the result.
    for (const auto& o : world().objects())
        if (o->templateName() == templateName && !o->isDestroyed() && !o->parent()) out.push_back(o.get());
    return out;
}

SceneObject* SceneFixture::byId(uint64_t id) {
    for (const auto& o : world().objects())
        if (o->id() == id && !o->isDestroyed()) return o.get();
    return nullptr;
}

void SceneFixture::invoke(const std::string& objectName, const std::string& operation) {
    // The operation decides which of the object's behaviours is called. A missing object throws
    // from find(); a missing operation only records a failure and the test goes on.
    const auto declares = [&](const Behaviour& b) { return b.description().findOperation(operation) != nullptr; };
    if (Behaviour* b = findComponent<Behaviour>(find(objectName), declares)) {
        world().invoke(*b, operation);
        return;
    }
    ADD_FAILURE() << objectName << " has no behaviour with the operation " << operation;
}

void SceneFixture::tap(const std::string& objectName) {
    session().pointer.queue({PointerInput::Event::Kind::ClickNamed, 0, {}, objectName});
    runFrames(1);
}

std::vector<Json> SceneFixture::events(const std::string& kind) const {
    std::vector<Json> out;
    for (const Json& line : trace.lines)
        if (line["ev"] == kind) out.push_back(line);
    return out;
}

std::vector<double> SceneFixture::callTimes(const std::string& operation) const {
    std::vector<double> out;
    // op is read only on call lines, because operator[] on a const Json needs the key to be
    // present.
    for (const Json& line : trace.lines)
        if (line["ev"] == "call" && line["op"] == operation) out.push_back(line["t"].get<double>());
    return out;
}

std::vector<Json> SceneFixture::creations(const std::string& templateName) const {
    std::vector<Json> out;
    for (const Json& line : trace.lines)
        if (line["ev"] == "create" && line["template"] == templateName) out.push_back(line);
    return out;
}

}  // namespace hop::test
