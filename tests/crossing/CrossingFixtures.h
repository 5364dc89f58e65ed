#pragma once
// Shared pieces of the crossing game's tests: a test game with a trace, stand-ins for the
// advert and leaderboard behaviours, and small look-ups over the live objects and the trace.

#include "tests/support/TestSupport.h"

#include "engine/headless/Trace.h"
#include "platform/Behaviour.h"
#include "platform/Components.h"
#include "platform/Describe.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace hop::test {

/// A quarter of a second is exact in binary, so sums of it land on the game's thresholds
/// (10.00 on the clock, 15 s for a fly, 20 s for a snake) exactly.
constexpr float kQuarter = 0.25f;

/// Stands in for the advert behaviour on the object tagged "MyAdObj".
struct AdsStandIn : Behaviour {
    static inline int shown = 0;
    void ShowAd() { ++shown; }
    static void describe(Describe<AdsStandIn>& d) { d.name("MyInterstitAds").operation("ShowAd", &AdsStandIn::ShowAd); }
};

/// Stands in for the leaderboard behaviour on the object tagged "MyLBObj".
struct LeaderboardStandIn : Behaviour {
    static inline int opened = 0;
    void ShowLederboard() { ++opened; }
    static void describe(Describe<LeaderboardStandIn>& d) {
        d.name("Nw_Googldrbrd").operation("ShowLederboard", &LeaderboardStandIn::ShowLederboard);
    }
};

/// One test game of the crossing behaviours, with its trace. Class-level state starts at its
/// application-start values with each one (the session puts it back).
class CrossingGame {
public:
    explicit CrossingGame(uint64_t seed = 1) {
        Registry& registry = game.game(seed).registry;
        standIns = !registry.find("MyInterstitAds") && !registry.find("Nw_Googldrbrd");
        if (standIns) {
            registry.add<AdsStandIn>();
            registry.add<LeaderboardStandIn>();
        }
        AdsStandIn::shown = 0;
        LeaderboardStandIn::opened = 0;
        game.game().setTrace(&trace);
    }
    ~CrossingGame() {
        // A tween request with a misspelt argument, or a delayed call of an operation that
        // is not declared, shows only in the log.
        for (const std::string& line : game.world().logLines()) {
            EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("refused")));
            EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("has no operation")));
        }
        game.game().setTrace(nullptr);
    }
    CrossingGame(const CrossingGame&) = delete;
    CrossingGame& operator=(const CrossingGame&) = delete;

    void scene(const std::string& name, const std::string& objectsJson) const { game.scene(name, objectsJson); }
    void templ(const std::string& name, const std::string& objectJson) const { game.templ(name, objectJson); }
    /// Makes sprite pictures of these names exist in the test's content.
    void sprites(std::initializer_list<const char*> names) const {
        for (const char* n : names) game.file(std::string("sprites/") + n + ".txt", "pixels\n.\n");
    }

    World& start(const std::string& sceneName) { return game.start(sceneName); }
    World& world() { return game.world(); }
    void frames(int count, float dt = kQuarter) { game.frames(count, dt); }
    double now() { return world().time().now; }

    /// The live objects made from a template, in creation order.
    std::vector<SceneObject*> made(const std::string& templateName) {
        std::vector<SceneObject*> out;
        for (const auto& o : world().objects())
            if (o->templateName() == templateName && !o->isDestroyed() && !o->parent()) out.push_back(o.get());
        return out;
    }
    int count(const std::string& templateName) { return static_cast<int>(made(templateName).size()); }

    SceneObject& named(const std::string& name) {
        SceneObject* o = world().findByName(name);
        if (!o) throw std::runtime_error("no live object named " + name);
        return *o;
    }
    SceneObject* byId(uint64_t id) {
        for (const auto& o : world().objects())
            if (o->id() == id && !o->isDestroyed()) return o.get();
        return nullptr;
    }
    bool exists(const std::string& name) { return world().findByName(name) != nullptr; }
    bool on(const std::string& name) { return named(name).activeSelf(); }

    /// Calls a named operation of a behaviour on the named object, as a button would.
    void invoke(const std::string& objectName, const std::string& operation) {
        for (const auto& c : named(objectName).components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->description().findOperation(operation)) {
                world().invoke(*b, operation);
                return;
            }
        ADD_FAILURE() << objectName << " has no behaviour with the operation " << operation;
    }

    /// Game times at which the named delayed call ran.
    std::vector<double> callTimes(const std::string& op) const {
        std::vector<double> out;
        for (const Json& line : trace.lines)
            if (line["ev"] == "call" && line["op"] == op) out.push_back(line["t"].get<double>());
        return out;
    }

    /// The trace's creation lines of one template, in order.
    std::vector<Json> creations(const std::string& templateName) const {
        std::vector<Json> out;
        for (const Json& line : trace.lines)
            if (line["ev"] == "create" && line["template"] == templateName) out.push_back(line);
        return out;
    }

    TestGame game;
    MemoryTrace trace;
    bool standIns = false;
};

class CrossingTest : public ::testing::Test {
protected:
    CrossingGame g;
};

}  // namespace hop::test
