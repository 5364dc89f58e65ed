// The frame loop and the object lifecycle: hook order, delayed calls, time, destruction,
// tags, scene loads and template instances.

#include "tests/engine/Probe.h"
#include "tests/support/SceneFixture.h"

#include "engine/headless/StateDump.h"
#include "platform/Components.h"
#include "platform/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace hop::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The timing tests count on runFrames(n) without a second argument stepping by this length: 61
// such frames have to add up to 61 * kStep of unscaled time.
constexpr float kStep = 1.0f / 60.0f;

// Tests describe objects as JSON, start the scene, then read what its Probe components wrote to
// the journal. A line has the form label:event@frame, and frame 0 is the start of the scene before
// any runFrames call. Most checks compare the journal's exact order, so an added note in a hook or
// a changed hook order shows up here.
class WorldTest : public ::testing::Test {
protected:
    // The journal is reached through a free function rather than the fixture, so lines from an
    // earlier test would still be there unless cleared. Registration has to come before a scene is
    // started, since scenes name their components by type strings such as "Probe".
    void SetUp() override {
        journal().clear();
        registerProbes(game.registry());
    }

    /// Journal lines that mention one of the given labels.
    static std::vector<std::string> about(const std::string& label) {
        std::vector<std::string> out;
        // rfind with start position 0 can match only at the beginning, which makes this a prefix
        // test. The colon stops label "A" from also picking up a longer label that begins with A,
        // and lines that merely mention A further on are left out.
        for (const auto& line : journal())
            if (line.rfind(label + ":", 0) == 0) out.push_back(line);
        return out;
    }

    // GoogleTest builds a new fixture object for each test, so tests do not share this member.
    // References to the world and its behaviours stay within the test that started the scene.
    SceneFixture game;
};

// An inactive object gets no wake when the scene starts. Switching it on wakes it inside
// setActive, but its start and first frame step come one frame later, because the start step of
// the current frame has already passed.
TEST_F(WorldTest, HooksRunInFrameOrderAndSwitchedOnObjectsWakeAtOnce) {
    game.scene("S", R"([
        {"name": "A", "components": [{"type": "Probe"}]},
        {"name": "B", "active": false, "components": [{"type": "Probe"}]}
    ])");
    World& world = game.start("S");
    EXPECT_THAT(journal(), ElementsAre("A:wake@0"));

    game.behaviourOn<Probe>("A").onFrame = [&](Probe& p) {
        // The comma operator keeps both actions under the if. The note goes first, so "B:wake@1"
        // directly after it in the journal shows that the wake ran during the setActive call.
        if (world.time().frame == 1) p.note("switching B on"), world.findByName("B")->setActive(true);
    };
    game.runFrames(2);
    EXPECT_THAT(journal(), ElementsAre("A:wake@0", "A:start@1", "A:frame@1", "A:switching B on@1", "B:wake@1",
                                       "B:start@2", "A:frame@2", "B:frame@2"));
}

// Creating an object wakes it at once, in frame 1, while start and the first frame step wait for
// frame 2. The template sets the label "C", which differs from the object name "Spawned", and the
// journal goes by the label.
TEST_F(WorldTest, ObjectsCreatedDuringFrameStepsWaitForTheNextFrame) {
    game.templ("Spawned", R"({"name": "Spawned", "components": [{"type": "Probe", "label": "C"}]})");
    game.scene("S", R"([{"name": "A", "components": [{"type": "Probe", "spawn": "Spawned"}]}])");
    World& world = game.start("S");
    game.behaviourOn<Probe>("A").onFrame = [&](Probe& p) {
        if (world.time().frame == 1) world.create(p.spawn, {1, 2, 0});
    };
    game.runFrames(2);
    EXPECT_THAT(about("C"), ElementsAre("C:wake@1", "C:start@2", "C:frame@2"));
}

// Display stands first in the scene and so wakes first. Start and frame steps follow component
// priority instead, which puts the EarlyProbe on Manager ahead of Display in both.
TEST_F(WorldTest, PriorityDecidesStartOrderBeforeSceneOrder) {
    game.scene("S", R"([
        {"name": "Display", "components": [{"type": "Probe"}]},
        {"name": "Manager", "components": [{"type": "EarlyProbe"}]}
    ])");
    game.start("S");
    game.runFrames(1);
    EXPECT_THAT(journal(), ElementsAre("Display:wake@0", "Manager:wake@0", "Manager:start@1", "Display:start@1",
                                       "Manager:frame@1", "Display:frame@1"));
}

// A call scheduled with no delay from the start step runs after the frame step of that same frame,
// and only once: frame 2 shows no second Mark.
TEST_F(WorldTest, DelayZeroFromStartRunsAfterTheStartStepInTheSameFrame) {
    game.scene("S", R"([{"name": "A", "components": [{"type": "Probe", "scheduleAtStart": "Mark"}]}])");
    game.start("S");
    game.runFrames(2);
    // The call sees the value that the start step set after scheduling it.
    EXPECT_THAT(about("A"), ElementsAre("A:wake@0", "A:start@1", "A:frame@1", "A:Mark value=7@1", "A:frame@2"));
}

// Again runs in frame 1 and schedules A with no delay. That new call is not picked up by the pass
// already running, so A comes in frame 2, after the frame step. Otherwise a call that keeps
// rescheduling itself could hold up a frame without end.
TEST_F(WorldTest, DelayZeroScheduledByADelayedCallWaitsForTheNextFrame) {
    game.scene("S", R"([{"name": "A", "components": [{"type": "Probe", "scheduleAtStart": "Again"}]}])");
    game.start("S");
    game.runFrames(2);
    EXPECT_THAT(about("A"), ElementsAre("A:wake@0", "A:start@1", "A:frame@1", "A:Again@1", "A:frame@2", "A:A@2"));
}

TEST_F(WorldTest, DueCallsRunByDueTimeThenBySchedulingOrder) {
    game.scene("S", R"([{"name": "A", "components": [{"type": "Probe"}]}])");
    game.start("S");
    Probe& a = game.behaviourOn<Probe>("A");
    a.onFrame = [](Probe& p) {
        if (p.engine().time().frame != 1) return;
        // C is scheduled first but due last, so plain scheduling order would fail the test. The
        // other three share a due time of 0.05 s and have to keep the order in which they were
        // scheduled.
        p.schedule(&Probe::C, 0.1f);
        p.schedule(&Probe::A, 0.05f);
        p.schedule(&Probe::B, 0.05f);
        p.schedule(&Probe::Mark, 0.05f);
    };
    // Ten frames of 1/60 s give about 0.167 s, enough to pass the longest delay of 0.1 s even
    // though scheduling only happens in frame 1.
    game.runFrames(10);
    std::vector<std::string> calls;
    // Hook lines are dropped and the "@frame" ending is cut off, so only the order of the calls is
    // compared and not the exact frame in which rounding lets each one fall due.
    for (const auto& line : about("A"))
        if (line.find(":frame@") == std::string::npos && line.find(":wake") == std::string::npos &&
            line.find(":start") == std::string::npos)
            calls.push_back(line.substr(0, line.find('@')));
    EXPECT_THAT(calls, ElementsAre("A:A", "A:B", "A:Mark value=0", "A:C"));
}

TEST_F(WorldTest, SchedulingAMemberTheDescriptionLeavesOutIsLoggedAndThrown) {
    game.scene("S", R"([{"name": "Frog", "components": [{"type": "Probe", "scheduleAtStart": "Hidden"}]}])");
    World& world = game.start("S");
    // The exception raised in the start step travels out through runFrames. The checks below also
    // need the refusal to be logged and nothing to be left in the queue.
    EXPECT_THROW(game.runFrames(1), UndescribedOperation);
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
    // logged.
    ASSERT_FALSE(world.logLines().empty());
    EXPECT_THAT(world.logLines().back(), HasSubstr("Frog: Probe schedules a member"));
    EXPECT_EQ(world.delayedCalls().pending(), 0u);
}

TEST_F(WorldTest, DestroyedObjectsDropTheirDelayedCalls) {
    game.scene("S", R"([
        {"name": "A", "components": [{"type": "Probe", "scheduleAtStart": "Mark", "delay": 0.5}]},
        {"name": "Killer", "components": [{"type": "Probe"}]}
    ])");
    World& world = game.start("S");
    game.behaviourOn<Probe>("Killer").onFrame = [&](Probe& p) {
        if (p.engine().time().frame == 2) world.destroy(*world.findByName("A"));
    };
    // Sixty frames are one second of game time, well past the 0.5 s delay. Mark would have run by
    // then had A not been destroyed in frame 2.
    game.runFrames(60);
    for (const auto& line : journal()) EXPECT_THAT(line, ::testing::Not(HasSubstr("Mark")));
}

// A destroyed object is hidden from lookups at once, together with its children, yet references to
// it turn false only when the frame ends. Killer carries an EarlyProbe so that its frame step
// comes before those of Victim and Child.
TEST_F(WorldTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    game.scene("S", R"([
        {"name": "Killer", "components": [{"type": "EarlyProbe"}]},
        {"name": "Victim", "tag": "Target", "components": [{"type": "Probe"}],
         "children": [{"name": "Child", "components": [{"type": "Probe"}]}]}
    ])");
    World& world = game.start("S");
    // Starts as true so that the test fails if the callback never runs.
    bool sawAfterDestroy = true;
    game.behaviourOn<Probe>("Killer").onFrame = [&](Probe& p) {
        if (p.engine().time().frame != 1) return;
        SceneObject* victim = world.findByName("Victim");
        world.destroy(*victim);
        sawAfterDestroy = world.findFirstByTag("Target") != nullptr;
        EXPECT_TRUE(world.findByName("Child") == nullptr);  // marked with its parent
    };
    // Taken before the frame, because a lookup by name could not tell a marked object from one
    // that is gone. The reference itself tests false once the object no longer exists.
    const ObjectRef victim = world.findByName("Victim")->ref();
    game.runFrames(1);
    EXPECT_FALSE(sawAfterDestroy);
    EXPECT_FALSE(victim);
    // Marked before their first frame step, so neither ever ran one.
    EXPECT_THAT(about("Victim"), ElementsAre("Victim:wake@0", "Victim:start@1"));
    EXPECT_THAT(about("Child"), ElementsAre("Child:wake@0", "Child:start@1"));
}

TEST_F(WorldTest, DestroyAfterADelayCountsGameTime) {
    game.scene("S", R"([{"name": "A", "components": [{"type": "Probe"}]}])");
    World& world = game.start("S");
    const ObjectRef a = world.findByName("A")->ref();
    // Due at 0.5 s of game time, which the frames below approach, pause short of and then cross.
    world.destroy(*a, 0.5f);
    game.runFrames(29, 1.0f / 60);  // 0.483 s
    EXPECT_TRUE(a);
    world.setTimeScale(0);
    game.runFrames(100);  // paused: game time stands still
    EXPECT_TRUE(a);
    world.setTimeScale(1);
    // Two frames rather than one: the 30th lands right at 0.5 s, where rounding could decide the
    // result, while the 31st is clearly past it.
    game.runFrames(2);  // 0.5167 s
    EXPECT_FALSE(a);
}

TEST_F(WorldTest, TimeScaleZeroFreezesGameTimeAndDelayedCallsButNotFrameSteps) {
    game.scene("S", R"([{"name": "A", "components": [{"type": "Probe", "scheduleAtStart": "Mark", "delay": 0.1}]}])");
    World& world = game.start("S");
    game.runFrames(1);
    world.setTimeScale(0);
    // Exact comparison works later because a paused frame adds a delta of zero, which leaves the
    // stored time unchanged.
    const double frozen = world.time().now;
    int frameSteps = 0;
    // Starts at a value no frame produces, so the later 0 has to come from the callback.
    float deltaSeen = -1;
    game.behaviourOn<Probe>("A").onFrame = [&](Probe& p) { ++frameSteps, deltaSeen = p.engine().time().delta; };
    game.runFrames(60);
    EXPECT_EQ(frameSteps, 60);
    EXPECT_EQ(deltaSeen, 0.0f);
    EXPECT_EQ(world.time().now, frozen);
    // One frame before the pause and 60 during it make 61.
    EXPECT_NEAR(world.time().unscaledNow, 61 * kStep, 1e-4);
    EXPECT_TRUE(std::none_of(journal().begin(), journal().end(), [](auto& l) { return l.find("Mark") != l.npos; }));
    world.setTimeScale(1);
    // Seven frames are about 0.117 s, just over the 0.1 s delay that had stood still during the
    // pause.
    game.runFrames(7);
    EXPECT_TRUE(std::any_of(journal().begin(), journal().end(), [](auto& l) { return l.find("Mark") != l.npos; }));
}

TEST_F(WorldTest, LongFramesAreCappedAtAThirdOfASecond) {
    game.scene("S", R"([])");
    World& world = game.start("S");
    // A two-second frame is cut to 1/3 s. The 0.1 s frame further down is under the cap, so only
    // the time scale of 0.5 changes it: delta 0.05, unscaled delta 0.1.
    world.runFrame(2.0f);
    EXPECT_FLOAT_EQ(world.time().delta, 1.0f / 3.0f);
    world.setTimeScale(0.5f);
    world.runFrame(0.1f);
    EXPECT_FLOAT_EQ(world.time().delta, 0.05f);
    EXPECT_FLOAT_EQ(world.time().unscaledDelta, 0.1f);
}

// Lower differs in case, Off is inactive itself and Hidden is inactive through its parent, so none
// of them is found. The instance made from the template was created last and comes last.
TEST_F(WorldTest, FindByTagIsExactActiveOnlyAndInCreationOrder) {
    game.templ("Alien", R"({"name": "Alien", "tag": "Alien1"})");
    game.scene("S", R"([
        {"name": "First", "tag": "Alien1"},
        {"name": "Lower", "tag": "alien1"},
        {"name": "Off", "tag": "Alien1", "active": false},
        {"name": "Parent", "active": false, "children": [{"name": "Hidden", "tag": "Alien1"}]},
        {"name": "Second", "tag": "Alien1"},
        {"name": "Spawner", "components": [{"type": "Probe", "spawn": "Alien"}]}
    ])");
    World& world = game.start("S");
    world.create(game.behaviourOn<Probe>("Spawner").spawn, {0, 0, 0});
    std::vector<std::string> names;
    for (SceneObject* o : world.findAllByTag("Alien1")) names.push_back(o->name());
    EXPECT_THAT(names, ElementsAre("First", "Second", "Alien"));
    EXPECT_EQ(world.findFirstByTag("Alien1")->name(), "First");
    EXPECT_EQ(world.findFirstByTag("ALIEN1"), nullptr);
    // Activating Parent brings in Hidden: First, Hidden, Second and Alien make four, while Off
    // still does not count.
    world.findByName("Parent")->setActive(true);
    EXPECT_EQ(world.findAllByTag("Alien1").size(), 4u);
}

TEST_F(WorldTest, SceneLoadKeepsSurvivorsAndClassLevelState) {
    game.scene("One", R"([
        {"name": "Music", "keepAcrossScenes": true, "components": [{"type": "Probe"}]},
        {"name": "Stage", "components": [{"type": "Probe", "nextScene": "Two"}]}
    ])");
    game.scene("Two", R"([{"name": "Next", "components": [{"type": "Probe"}]}])");
    World& world = game.start("One");
    // Comparing ids shows that Music is the same object after the load and not a new one with the
    // same name.
    const uint64_t musicId = world.findByName("Music")->id();
    const ObjectRef stage = world.findByName("Stage")->ref();
    game.behaviourOn<Probe>("Stage").onFrame = [&](Probe& p) {
        Probe::sharedCounter = 3;
        // The call comes from a behaviour on Stage, an object the load removes. By the end of this
        // frame the new scene is in place and the time since the load still reads exactly 0.
        world.loadScene(p.nextScene.name);
    };
    game.runFrames(1);
    EXPECT_EQ(world.sceneName(), "Two");
    EXPECT_FALSE(stage);
    ASSERT_NE(world.findByName("Music"), nullptr);
    EXPECT_EQ(world.findByName("Music")->id(), musicId);
    EXPECT_NE(world.findByName("Next"), nullptr);
    EXPECT_EQ(Probe::sharedCounter, 3);
    EXPECT_EQ(world.time().sinceSceneLoad, 0.0);

    // Loading a scene leaves static members alone; they go back to their initial value only
    // through this call on the registry.
    game.registry().resetShared();
    EXPECT_EQ(Probe::sharedCounter, 0);
}

TEST_F(WorldTest, LoadingAnUnknownSceneIsLoggedAndTheSceneStays) {
    game.scene("One", R"([{"name": "A", "components": [{"type": "Probe"}]}])");
    World& world = game.start("One");
    world.loadScene("Nowhere");
    // A frame is run so that a load put off until later in the frame would also have had its
    // chance to replace the scene.
    game.runFrames(1);
    EXPECT_EQ(world.sceneName(), "One");
    EXPECT_NE(world.findByName("A"), nullptr);
    EXPECT_THAT(world.logLines().back(), HasSubstr("Nowhere"));
}

TEST_F(WorldTest, TemplatesAreCreatedThreeWays) {
    game.templ("Piece", R"({"name": "Piece", "position": [5, 6, 7], "rotation": 30, "scale": 2,
                            "children": [{"name": "Tip", "position": [1, 0]}]})");
    game.scene("S", R"([{"name": "Spawner", "components": [{"type": "Probe", "spawn": "Piece"}]}])");
    World& world = game.start("S");
    const TemplateRef piece = game.behaviourOn<Probe>("Spawner").spawn;

    // With a position alone, the template's own position and its rotation of 30 are both replaced,
    // the rotation by zero. The scale is kept: a single 2 in the JSON means (2, 2, 1), leaving z
    // at 1.
    SceneObject* plain = world.create(piece, {1, 2, 3});
    EXPECT_EQ(plain->position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(plain->rotation(), (Vec3{0, 0, 0}));
    EXPECT_EQ(plain->localScale(), (Vec3{2, 2, 1}));
    EXPECT_EQ(plain->templateName(), "Piece");

    SceneObject* turned = world.create(piece, {1, 2, 3}, 90);
    EXPECT_EQ(turned->rotation(), (Vec3{0, 0, 90}));
    // The offset (1, 0) becomes (2, 0) after scaling and (0, 2) after the turn. Added to the
    // parent's (1, 2), that gives (1, 4).
    const Vec3 tip = turned->findChild("Tip")->position();  // (1, 0) scaled by 2, turned 90 degrees
    EXPECT_NEAR(tip.x, 1, 1e-5);
    EXPECT_NEAR(tip.y, 4, 1e-5);

    // Without a position the instance takes both position and rotation from the template.
    SceneObject* own = world.create(piece);
    EXPECT_EQ(own->position(), (Vec3{5, 6, 7}));
    EXPECT_EQ(own->rotation(), (Vec3{0, 0, 30}));
}

// Two objects named Marker exist at once, so a lookup across the whole scene would give both
// probes the same one. Comparing parents shows that each probe got the Marker of its own instance.
// The settings block is keyed by component type and changes Lane2 only.
TEST_F(WorldTest, ReferencesInsideATemplateResolveInsideEachInstance) {
    game.templ("Lane", R"({"name": "Lane", "components": [{"type": "Probe", "other": "Marker"}],
                           "children": [{"name": "Marker"}]})");
    game.scene("S", R"([
        {"template": "Lane", "name": "Lane1"},
        {"template": "Lane", "name": "Lane2", "settings": {"Probe": {"value": 4}}}
    ])");
    World& world = game.start("S");
    Probe& one = game.behaviourOn<Probe>("Lane1");
    Probe& two = game.behaviourOn<Probe>("Lane2");
    EXPECT_EQ(one.other->parent(), world.findByName("Lane1"));
    EXPECT_EQ(two.other->parent(), world.findByName("Lane2"));
    EXPECT_EQ(two.value, 4);
    EXPECT_EQ(one.value, 0);
}

TEST_F(WorldTest, ContactsReachTheBehavioursOfBothObjects) {
    game.scene("S", R"([
        {"name": "Frog", "tag": "Player", "components": [{"type": "Probe"}]},
        {"name": "Car", "tag": "RoadKill", "components": [{"type": "Probe"}]}
    ])");
    World& world = game.start("S");
    // Reported before any frame has run, hence "@0". Each side is told about the other, so a
    // single report gives two journal lines.
    world.reportContact(*world.findByName("Frog"), *world.findByName("Car"), ContactKind::Trigger);
    EXPECT_THAT(journal(), ::testing::Contains("Frog:trigger:Car@0"));
    EXPECT_THAT(journal(), ::testing::Contains("Car:trigger:Frog@0"));
}

TEST_F(WorldTest, KeysCountAsWentDownForOneFrameOnly) {
    game.scene("S", R"([{"name": "A", "components": [{"type": "Probe"}]}])");
    World& world = game.start("S");
    std::vector<std::pair<bool, bool>> seen;  // (went down, held) per frame
    game.behaviourOn<Probe>("A").onFrame = [&](Probe& p) {
        seen.emplace_back(p.engine().keyboard().wentDown("space"), p.engine().keyboard().held("space"));
    };
    // Pressed before frame 1, so that frame sees both flags set and frame 2 sees only held. The
    // repeated press leaves frame 3 the same as frame 2, and after the release frame 4 sees
    // neither.
    world.keys().press("space");
    game.runFrames(2);
    world.keys().press("space");  // auto-repeat is not a new press
    game.runFrames(1);
    world.keys().release("space");
    // A tap must not leave the key held once the frame is over, which the last check confirms.
    world.keys().tap("a");
    game.runFrames(1);
    EXPECT_THAT(seen, ElementsAre(std::pair{true, true}, std::pair{false, true}, std::pair{false, true},
                                  std::pair{false, false}));
    EXPECT_FALSE(world.keyboard().held("a"));
}

TEST_F(WorldTest, OpeningAddressesOnlyForHttpAndHttps) {
    game.scene("S", R"([])");
    // Declared before the World because the callback keeps a reference to it; locals are destroyed
    // in reverse order, so it outlives the World.
    std::vector<std::string> opened;
    game.session().world = nullptr;
    game.session().content.rescan();
    WorldOptions options;
    options.echoLog = false;
    options.openUrl = [&](const std::string& a) { opened.push_back(a); };
    // Built by hand instead of through game.start so that its options can carry the callback,
    // which collects addresses without opening a browser.
    World world(game.session().content, *game.session().prefs, options);
    world.start("S");
    // The scheme is matched without regard to case and the address is passed on unchanged. A space
    // in the host or nothing after the slashes is refused even for http and https. Of the seven
    // addresses two are opened and five are logged as refused.
    for (const char* address : {"https://example.org/privacy", "HTTP://example.org", "file:///etc/passwd",
                                "javascript:alert(1)", "https://exa mple.org", "market://details?id=x", "http://"})
        world.app().openUrl(address);
    EXPECT_THAT(opened, ElementsAre("https://example.org/privacy", "HTTP://example.org"));
    EXPECT_EQ(std::count_if(world.logLines().begin(), world.logLines().end(),
                            [](auto& l) { return l.find("Refused to open") != l.npos; }),
              5);
}

TEST_F(WorldTest, StateDumpHoldsSharedStateObjectsAndPrefs) {
    game.scene("S", R"([{"name": "Label", "tag": "Score", "position": [1, 2],
                         "components": [{"type": "Text", "text": "12"}, {"type": "Probe"}]}])");
    World& world = game.start("S");
    Probe::sharedCounter = 9;
    world.prefs().setInt("TopScore", 40);
    game.runFrames(2);
    // Class-level state appears under "Type.member" keys, the text of the Text component sits
    // directly on its object, and a position given with two numbers comes out with three.
    const Json dump = dumpState(world);
    EXPECT_EQ(dump["frame"], 2);
    EXPECT_EQ(dump["scene"], "S");
    EXPECT_EQ(dump["timeScale"], 1.0);
    EXPECT_EQ(dump["shared"]["Probe.sharedCounter"], 9);
    EXPECT_EQ(dump["prefs"]["TopScore"], 40);
    // Stops the test before the lines below index into the array.
    ASSERT_EQ(dump["objects"].size(), 1u);
    EXPECT_EQ(dump["objects"][0]["text"], "12");
    EXPECT_EQ(dump["objects"][0]["tag"], "Score");
    EXPECT_EQ(dump["objects"][0]["position"], Json::parse("[1.0, 2.0, 0.0]"));
}

}  // namespace
}  // namespace hop::test
