// Delayed calls: the order they run in (due time, then scheduling order) wherever they wait,
// calls scheduled while calls run, calls of objects that are gone, a paused game, and
// operations that take arguments.

#include "tests/engine/Probe.h"
#include "tests/support/SceneFixture.h"

#include "platform/Components.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace hop::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

/// Journal lines that mention one of the probe's own operations (not its hooks).
std::vector<std::string> callsIn(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        const std::string what = line.substr(line.find(':') + 1, line.find('@') - line.find(':') - 1);
        if (what != "wake" && what != "start" && what != "frame") out.push_back(what);
    }
    return out;
}

class DelayedCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal().clear();
        registerProbes(game.registry());
        game.registry().add<Scorer>();
    }
    /// Starts a scene of one object, "P", with a Probe on it.
    Probe& startProbe() {
        game.scene("S", R"([{"name": "P", "components": [{"type": "Probe"}]}])");
        game.start("S");
        return game.behaviourOn<Probe>("P");
    }
    SceneFixture game;
};

struct Timed {
    double at;   // game time when the call is scheduled
    float delay;
};
struct OrderCase {
    const char* what;
    std::vector<Timed> calls;  // call i reports the score i
    double step;               // game time between two runs of the due calls
    std::vector<int> order;    // the scores, in the order the calls ran
};

const OrderCase kOrders[] = {
    {"equal due times keep the scheduling order", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}}, 1.0 / 64, {0, 1, 2}},
    {"due times a few thousandths apart run by due time", {{0, 0.003f}, {0, 0.002f}, {0, 0.001f}}, 1.0 / 64, {2, 1, 0}},
    {"calls seconds and minutes ahead take their turns among the near ones",
     {{0, 9.0f}, {0, 0.25f}, {0, 8.5f}, {0, 30.0f}, {0, 9.0f}, {0, 7.99f}}, 1.0 / 64, {1, 5, 2, 0, 4, 3}},
    {"a call scheduled far ahead runs before a later-scheduled one due at the same time",
     {{0, 10.0f}, {9.5, 0.5f}}, 1.0 / 64, {0, 1}},
    {"delay 0 runs at the first run, the smallest delay at the next",
     {{0, 0.0001f}, {0, 0.0f}}, 1.0 / 64, {1, 0}},
    {"negative, infinite and not-a-number delays count as 0",
     {{0, 0.01f}, {0, -1.0f}, {0, std::numeric_limits<float>::quiet_NaN()}, {0, std::numeric_limits<float>::infinity()}},
     1.0 / 64, {1, 2, 3, 0}},
    {"one long stretch of time runs everything due in it, in order",
     {{0, 30.0f}, {0, 2.0f}, {0, 12.0f}, {0, 0.5f}, {0, 12.0f}}, 100.0, {3, 1, 2, 4, 0}},
};

TEST_F(DelayedCallsTest, RunByDueTimeThenBySchedulingOrderEachAtTheFirstRunItIsDue) {
    for (const OrderCase& c : kOrders) {
        SCOPED_TRACE(c.what);
        SceneFixture fresh;
        registerProbes(fresh.registry());
        fresh.registry().add<Scorer>();
        fresh.scene("S", R"([{"name": "P", "components": [{"type": "Scorer"}]}])");
        World& world = fresh.start("S");
        DelayedCalls& calls = world.delayedCalls();
        Scorer& scorer = fresh.behaviourOn<Scorer>("P");
        journal().clear();

        std::vector<int> order;
        std::vector<double> ranAt(c.calls.size(), -1);
        double now = 0;
        for (size_t next = 0; order.size() < c.calls.size() && now < 1000; now += c.step) {
            calls.setTime(now);
            for (; next < c.calls.size() && c.calls[next].at <= now; ++next)
                scorer.schedule(&Scorer::Report, c.calls[next].delay, static_cast<int32_t>(next), "x", true);
            const size_t before = journal().size();
            calls.runDue();
            for (size_t i = before; i < journal().size(); ++i) {
                const int score = std::stoi(journal()[i].substr(journal()[i].find("Report ") + 7));
                order.push_back(score);
                ranAt[static_cast<size_t>(score)] = now;
            }
        }
        EXPECT_EQ(order, c.order);
        for (size_t i = 0; i < c.calls.size(); ++i) {
            const float delay = c.calls[i].delay;
            const double due = c.calls[i].at + (delay > 0 && std::isfinite(delay) ? delay : 0.0);
            const double firstRunAtOrAfterDue = std::ceil(due / c.step) * c.step;
            EXPECT_EQ(ranAt[i], firstRunAtOrAfterDue) << "call " << i;
        }
        EXPECT_EQ(calls.pending(), 0u);
    }
}

TEST_F(DelayedCallsTest, CallsScheduledWhileCallsRunWaitForTheNextRunEvenWhenDue) {
    Probe& probe = startProbe();
    DelayedCalls& calls = game.world().delayedCalls();
    journal().clear();
    probe.schedule(&Probe::Again, 0.1f);  // schedules A with delay 0 when it runs
    probe.schedule(&Probe::B, 0.1f);
    calls.setTime(0.125);
    calls.runDue();
    EXPECT_THAT(callsIn(journal()), ElementsAre("Again", "B"));
    calls.runDue();  // the same moment, the next run
    EXPECT_THAT(callsIn(journal()), ElementsAre("Again", "B", "A"));
}

TEST_F(DelayedCallsTest, CallsDueBeforeWhereTheWheelHasTurnedToStillRunByDueTimeOnceDue) {
    // Game time set back behind the slots the calls have already run through.
    Probe& probe = startProbe();
    DelayedCalls& calls = game.world().delayedCalls();
    journal().clear();
    calls.setTime(10);
    calls.runDue();
    calls.setTime(5);
    probe.schedule(&Probe::A, 2.0f);
    probe.schedule(&Probe::B, 1.0f);
    probe.schedule(&Probe::C, 0.5f);
    calls.setTime(5.75);
    calls.runDue();
    EXPECT_THAT(callsIn(journal()), ElementsAre("C"));
    calls.setTime(8);
    calls.runDue();
    EXPECT_THAT(callsIn(journal()), ElementsAre("C", "B", "A"));
    EXPECT_EQ(calls.pending(), 0u);
}

TEST_F(DelayedCallsTest, CallsOfAnObjectMarkedForDestructionOrGoneNeverRunNorReachItsSuccessor) {
    game.templ("Doomed", R"({"name": "Doomed", "components": [{"type": "Probe"}]})");
    game.scene("S", R"([
        {"name": "Killer", "components": [{"type": "EarlyProbe", "spawn": "Doomed"}]},
        {"template": "Doomed"}
    ])");
    World& world = game.start("S");
    Probe& killer = game.behaviourOn<Probe>("Killer");
    Probe& doomed = game.behaviourOn<Probe>("Doomed");
    doomed.schedule(&Probe::Mark, 0.5f);   // in the wheel
    doomed.schedule(&Probe::Mark, 20.0f);  // beyond it
    killer.onFrame = [&](Probe& p) {
        if (p.engine().time().frame == 2) {
            // Due in this very frame, and marked before the calls run.
            doomed.schedule(&Probe::Mark, 0);
            world.destroy(doomed.object());
        }
        if (p.engine().time().frame == 3) world.create(p.spawn);  // likely in the freed places
    };
    game.runFrames(22 * 60);
    for (const std::string& line : journal()) EXPECT_THAT(line, ::testing::Not(HasSubstr("Mark"))) << line;
    EXPECT_EQ(world.delayedCalls().pending(), 0u);
}

TEST_F(DelayedCallsTest, TimeScaleZeroHoldsEveryCallAndOneScheduledMeanwhileRunsFirstOnResuming) {
    Probe& probe = startProbe();
    World& world = game.world();
    game.runFrames(1);
    probe.schedule(&Probe::Mark, 0.1f);
    world.setTimeScale(0);
    game.runFrames(1);
    probe.schedule(&Probe::A, 0);
    game.runFrames(100);
    EXPECT_THAT(callsIn(journal()), ::testing::IsEmpty());
    world.setTimeScale(1);
    journal().clear();
    game.runFrames(7);  // 0.1 s of game time runs out in the sixth frame
    EXPECT_THAT(callsIn(journal()), ElementsAre("A", "Mark value=0"));
    EXPECT_THAT(journal(), ::testing::Contains("P:A@103"));
    EXPECT_THAT(journal(), ::testing::Contains("P:Mark value=0@108"));
}

TEST_F(DelayedCallsTest, OperationsWithArgumentsRunWithTheirArgumentsAndAreTracedByName) {
    game.scene("S", R"([{"name": "Board", "components": [{"type": "Scorer"}]}])");
    game.start("S");
    Scorer& scorer = game.behaviourOn<Scorer>("Board");
    journal().clear();

    // The text outlives the call: a literal.
    scorer.schedule(&Scorer::Report, 0.05f, 1234, "leaderboard_quibbetz_rank", true);
    scorer.schedule(&Scorer::Touch, 0.0f, ContactKind::Collision);
    scorer.invoke(&Scorer::Report, -5, "now", false);  // at once
    EXPECT_THAT(callsIn(journal()), ElementsAre("Report -5 now no"));
    game.runFrames(4);
    EXPECT_THAT(callsIn(journal()),
                ElementsAre("Report -5 now no", "Touch collision", "Report 1234 leaderboard_quibbetz_rank yes"));

    std::vector<std::string> traced;
    for (const Json& line : game.events("call"))
        traced.push_back(line["behaviour"].get<std::string>() + "." + line["op"].get<std::string>());
    EXPECT_THAT(traced, ElementsAre("Scorer.Touch", "Scorer.Report"));
}

TEST_F(DelayedCallsTest, ByNameOnlyOperationsWithoutArgumentsAndNoMemberOutsideTheDescription) {
    game.scene("S", R"([{"name": "Frog", "components": [{"type": "Scorer"}]}])");
    World& world = game.start("S");
    Scorer& scorer = game.behaviourOn<Scorer>("Frog");
    journal().clear();

    EXPECT_TRUE(world.invoke(scorer, "A"));
    EXPECT_FALSE(world.invoke(scorer, "Report"));
    EXPECT_THAT(world.logLines().back(), HasSubstr("Frog: Scorer's operation 'Report' takes arguments"));
    EXPECT_FALSE(world.invoke(scorer, "Mark"));  // a probe's, but not described for this type
    EXPECT_THAT(world.logLines().back(), HasSubstr("Frog: Scorer has no operation 'Mark'"));
    EXPECT_THROW(scorer.invoke(&Probe::Mark), UndescribedOperation);
    EXPECT_THAT(world.logLines().back(), HasSubstr("Frog: Scorer invokes a member"));
    EXPECT_THROW(scorer.schedule(&Probe::Hidden, 1.0f), UndescribedOperation);
    EXPECT_EQ(world.delayedCalls().pending(), 0u);
    EXPECT_THAT(callsIn(journal()), ElementsAre("A"));
}

TEST_F(DelayedCallsTest, DescriptionsNameEachOperationAndTheTypesOfItsArguments) {
    EXPECT_EQ(game.registry().find("Scorer")->toJson()["operations"],
              Json::array({{{"name", "Report"}, {"arguments", {"int", "text", "bool"}}},
                           {{"name", "Touch"}, {"arguments", {"enum"}}},
                           {{"name", "A"}, {"arguments", Json::array()}}}));
    EXPECT_EQ(game.registry().find("Probe")->toJson()["operations"], Json::array({"Mark", "A", "B", "C", "Again"}));
}


// A behaviour whose operations note their call and, as a plan says, schedule more. A call is
// named by its argument (Fire), or, when each call has a relay of its own, by its relay (Ping,
// which takes none): the calls of even numbers go that way.
struct Relay : Behaviour {
    struct Child {
        int32_t id;
        float delay;
    };
    std::vector<int32_t>* ran = nullptr;
    std::vector<std::vector<Child>>* plan = nullptr;  // the calls each call schedules as it runs
    std::vector<Relay*>* own = nullptr;               // a relay for each call, or none
    int32_t id = -1;                                   // the call this relay makes, if it has its own
    void Fire(int32_t call) {
        ran->push_back(call);
        for (const Child& child : (*plan)[static_cast<size_t>(call)]) scheduleCall(child.id, child.delay);
    }
    void Ping() { Fire(id); }
    void scheduleCall(int32_t call, float delay) {
        if (own && call % 2 == 0)
            (*own)[static_cast<size_t>(call)]->schedule(&Relay::Ping, delay);
        else
            schedule(&Relay::Fire, delay, call);
    }
    static void describe(Describe<Relay>& d) {
        d.name("Relay").operation("Fire", &Relay::Fire).operation("Ping", &Relay::Ping);
    }
};

// The order the rules give, worked out the plain way: every waiting call in one list, and at
// each run the due ones that were waiting before it began, by due time and then scheduling order.
class ReferenceQueue {
public:
    void schedule(double now, float delay, int32_t id) {
        const double due = now + (delay > 0 && delay <= std::numeric_limits<float>::max() ? delay : 0.0);
        waiting_.push_back({due, next_++, id});
    }
    template <class OnRun>
    std::vector<int32_t> run(double now, OnRun onRun) {
        const uint64_t limit = next_;
        std::vector<Waiting> due;
        std::erase_if(waiting_, [&](const Waiting& w) {
            if (w.due > now || w.sequence >= limit) return false;
            due.push_back(w);
            return true;
        });
        std::sort(due.begin(), due.end(), [](const Waiting& a, const Waiting& b) {
            return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
        });
        std::vector<int32_t> ran;
        for (const Waiting& w : due) {
            ran.push_back(w.id);
            onRun(w.id);
        }
        return ran;
    }
    size_t waiting() const { return waiting_.size(); }

private:
    struct Waiting {
        double due;
        uint64_t sequence;
        int32_t id;
    };
    std::vector<Waiting> waiting_;
    uint64_t next_ = 0;
};

TEST_F(DelayedCallsTest, ThousandsOfCallsRunAsThePlainReferenceQueueRunsThem) {
    // Crowded stretches of time (dozens of calls a few milliseconds apart, so the wheel's
    // stretches overflow their room), calls far ahead, delays of 0 and calls scheduled while
    // calls run, with steps of time from none to more than the wheel's span.
    // Either every call is of one relay and names itself by its argument, or half of them are
    // of operations without arguments, each on a relay of its own.
    for (const bool ownRelays : {false, true})
    for (const uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << (ownRelays ? ", a relay for each call" : ""));
        std::mt19937 random(seed);
        auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
        auto delay = [&]() -> float {
            switch (random() % 8) {
                case 0: return 0.0f;
                case 1: return static_cast<float>(uniform(0.0, 0.0005));
                case 2:
                case 3: return static_cast<float>(0.5 + uniform(0.0, 0.006));  // a crowd
                case 4: return static_cast<float>(uniform(8.0, 20.0));         // beyond the wheel
                case 5: return random() % 16 == 0 ? 100000.0f : static_cast<float>(uniform(7.9, 8.1));
                default: return static_cast<float>(uniform(0.0, 3.0));
            }
        };
        const int32_t kCalls = 3000;
        std::vector<std::vector<Relay::Child>> plan(kCalls);
        std::vector<float> firstDelays;
        int32_t made = 0;
        for (; made < 400; ++made) firstDelays.push_back(delay());
        while (made < kCalls) {
            const size_t parent = static_cast<size_t>(random()) % static_cast<size_t>(made);
            plan[parent].push_back({made++, delay()});
        }

        SceneFixture fresh;
        fresh.registry().add<Relay>();
        std::string objects = R"([{"name": "R", "components": [{"type": "Relay"}]})";
        for (int32_t id = 0; ownRelays && id < kCalls; ++id)
            objects += R"(, {"name": "R)" + std::to_string(id) + R"(", "components": [{"type": "Relay"}]})";
        fresh.scene("S", objects + "]");
        World& world = fresh.start("S");
        DelayedCalls& calls = world.delayedCalls();
        Relay& relay = fresh.behaviourOn<Relay>("R");
        std::vector<int32_t> ran;
        std::vector<Relay*> own;
        for (int32_t id = 0; ownRelays && id < kCalls; ++id) {
            own.push_back(&fresh.behaviourOn<Relay>("R" + std::to_string(id)));
            own.back()->id = id;
        }
        for (Relay* r : own) r->ran = &ran, r->plan = &plan, r->own = &own;
        relay.ran = &ran;
        relay.plan = &plan;
        if (ownRelays) relay.own = &own;

        ReferenceQueue reference;
        double now = calls.time();
        for (int32_t id = 0; id < static_cast<int32_t>(firstDelays.size()); ++id) {
            relay.scheduleCall(id, firstDelays[static_cast<size_t>(id)]);
            reference.schedule(now, firstDelays[static_cast<size_t>(id)], id);
        }
        for (int run = 0; run < 20000 && reference.waiting() > 0; ++run) {
            const uint32_t step = random() % 100;
            now += step < 5 ? 0.0 : step < 7 ? uniform(8.0, 12.0) : 1.0 / 60;
            calls.setTime(now);
            ran.clear();
            calls.runDue();
            const std::vector<int32_t> expected = reference.run(now, [&](int32_t id) {
                for (const Relay::Child& child : plan[static_cast<size_t>(id)]) reference.schedule(now, child.delay, child.id);
            });
            ASSERT_EQ(ran, expected) << "run " << run << " at " << now;
            ASSERT_EQ(calls.pending(), reference.waiting());
        }
    }
}

TEST_F(DelayedCallsTest, TwoWorldsOnOneRegistryEachRunTheirOwnCallsOfTheSameOperations) {
    SceneFixture fresh;
    fresh.registry().add<Relay>();
    fresh.scene("S", R"([{"name": "R", "components": [{"type": "Relay"}]}])");
    World& first = fresh.start("S");
    Session& session = fresh.session();
    WorldOptions options;
    options.echoLog = false;
    World second(session.content, *session.prefs, options);
    second.start("S");
    std::vector<int32_t> ranFirst, ranSecond;
    std::vector<std::vector<Relay::Child>> plan(8);
    Relay& a = *first.findByName("R")->get<Relay>();
    Relay& b = *second.findByName("R")->get<Relay>();
    a.ran = &ranFirst;
    b.ran = &ranSecond;
    a.plan = b.plan = &plan;
    // The same operation, scheduled by turns in the two worlds.
    for (int32_t id = 0; id < 8; ++id) (id % 2 ? b : a).schedule(&Relay::Fire, 0.1f * static_cast<float>(8 - id), id);
    for (World* world : {&first, &second}) {
        world->delayedCalls().setTime(world->delayedCalls().time() + 1);
        world->delayedCalls().runDue();
    }
    EXPECT_THAT(ranFirst, ElementsAre(6, 4, 2, 0));
    EXPECT_THAT(ranSecond, ElementsAre(7, 5, 3, 1));
}

}  // namespace
}  // namespace hop::test
