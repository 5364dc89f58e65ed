// The tween service driven by the real frame loop: each operation, loops, the replacement
// rule, delays and game time, objects that go or switch off, and refused requests.

#include "engine/tween/TweenSystem.h"
#include "tests/engine/Probe.h"
#include "tests/support/SceneFixture.h"

#include "platform/Components.h"
#include "platform/Tween.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace hop::test {
namespace {

using ::testing::HasSubstr;

// Sends requests to the tween service, runs whole frames of 1/60 s and compares positions, scales,
// rotations and alphas with values worked out by hand for the same moments. A request comes either
// from the test between frames or from a probe's frame step; the tween phase, which follows the
// frame step, then starts and advances it. Time is counted from the game time at which the request
// was sent, which decides how many frames a test must run. Tests that go through a table either
// reset their object or build a fresh fixture per row, so that no tween carries over.
constexpr float kStep = 1.0f / 60.0f;
constexpr float kNear = 1e-4f;

/// Frames of 1/60 s in `seconds` of game time.
int framesIn(float seconds) { return static_cast<int>(std::lround(seconds * 60)); }

// Lets a table row name the property its expected values belong to; read turns the name into the
// value.
enum class Channel { Position, Scale, Rotation };

// Scale is the local one, while position and rotation come from the object's plain accessors, with
// rotation in degrees per axis.
Vec3 read(const SceneObject& o, Channel c) {
    switch (c) {
        case Channel::Position: return o.position();
        case Channel::Scale: return o.localScale();
        case Channel::Rotation: return o.rotation();
    }
    // All three enumerators return above, so this is reached just for a value outside the enum.
    return {};
}

// A macro and not a function, so that a failure points at the line of the test. Each argument is
// evaluated once, into a copy. The preprocessor splits at commas inside braces, so an expected
// value such as Vec3{1, -2, 0} has to be wrapped in parentheses.
#define EXPECT_VEC3_NEAR(actual, expected, tolerance)          \
    do {                                                       \
        const Vec3 a_ = (actual), e_ = (expected);             \
        EXPECT_NEAR(a_.x, e_.x, tolerance) << "x";             \
        EXPECT_NEAR(a_.y, e_.y, tolerance) << "y";             \
        EXPECT_NEAR(a_.z, e_.z, tolerance) << "z";             \
    } while (0)

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal().clear();
        registerProbes(game.registry());
    }

    /// Loads a scene of these objects (a JSON list) with the tween service in place.
    World& load(const std::string& objects) {
        // May be called again within one test, as the delay test does for each delay; the new
        // scene takes the place of the old one, so object references from before must not be used
        // afterwards.
        game.scene("S", objects);
        return game.start("S");
    }
    SceneObject& object(const std::string& name) {
        SceneObject* o = game.world().findByName(name);
        // Throws instead of returning null, so a mistyped name fails its own test with a message
        // and is not dereferenced.
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    void frames(int n) { game.runFrames(n, kStep); }
    // Rounds to whole frames, so 0.25 s runs 15 of them and a float product just under a whole
    // number loses none.
    void seconds(float s) { frames(framesIn(s)); }
    /// Requests sent from the object's own probe in its next frame step, as a behaviour sends them.
    void fromNextFrameStep(const std::string& name, std::function<void(TweenService&, SceneObject&)> send) {
        // Replaces the probe's onFrame. The sent flag lives inside the closure, so the request
        // goes out once although the hook runs in every later frame, and calling this again
        // installs a fresh flag. The clock already shows the sending frame at that point, so that
        // frame adds no elapsed time: half a second of tween needs 1 + 30 frames here, against 30
        // for a request made between frames.
        Probe& probe = game.behaviourOn<Probe>(name);
        probe.onFrame = [send = std::move(send), sent = false, this](Probe& p) mutable {
            if (sent) return;
            sent = true;
            send(*service, p.object());
        };
    }

    // Must stay above service, whose initialiser calls game.world(). That pointer is taken once,
    // before a scene is loaded, and is used after load as well.
    SceneFixture game;
    /// The service as behaviours reach it, and the session's system behind it.
    TweenService* service = &game.world().tweens();
    TweenSystem& tweens() { return game.session().tweens; }
};

// ----- The operations -----

struct OperationCase {
    // One request with the object's state before it. halfway and end are compared on the named
    // channel alone.
    const char* what;
    Vec3 position, rotation, scale;  // the object before the request
    TweenOp op;
    std::vector<TweenArg> args;  // all linear over 1 s
    Channel channel;
    Vec3 halfway, end;
};

TEST_F(TweenTest, EachOperationIsHalfwayAtHalfTimeAndAtItsTargetAtTheEnd) {
    // Some rows worked out: turned 90 degrees, the object's own y axis points along -x, so moving
    // by 2 takes (1, 1) to (-1, 1). A scale-by of 2 on scale 2 ends at 4 and passes 3 halfway. A
    // rotate-by of -0.25 turns is -90 degrees, so 10 becomes -80, and one full turn reads 360
    // because angles are not wrapped.
    const std::vector<OperationCase> cases{
        {"move-to keeps the axes it is not given", {1, 2, 3}, {}, {1, 1, 1}, TweenOp::MoveTo, {{"x", 5}},
         Channel::Position, {3, 2, 3}, {5, 2, 3}},
        {"move-to a position", {1, 2, 3}, {}, {1, 1, 1}, TweenOp::MoveTo, {{"position", Vec3{3, 0, 5}}},
         Channel::Position, {2, 1, 4}, {3, 0, 5}},
        {"move-by goes along the object's own axes", {1, 1, 0}, {0, 0, 90}, {1, 1, 1}, TweenOp::MoveBy,
         {{"y", 2}}, Channel::Position, {0, 1, 0}, {-1, 1, 0}},
        {"move-by ignores the object's scale", {0, 0, 0}, {}, {3, 3, 1}, TweenOp::MoveBy, {{"x", 2.0}, {"y", -1}},
         Channel::Position, {1, -0.5f, 0}, {2, -1, 0}},
        {"scale-to sets the local scale per axis", {}, {}, {1, 2, 1}, TweenOp::ScaleTo, {{"x", 3}},
         Channel::Scale, {2, 2, 1}, {3, 2, 1}},
        {"scale-by multiplies the scale it begins with", {}, {}, {2, 2, 1}, TweenOp::ScaleBy,
         {{"x", 2}, {"y", 0.5f}}, Channel::Scale, {3, 1.5f, 1}, {4, 1, 1}},
        {"rotate-to reaches angles in degrees", {}, {0, 0, 10}, {1, 1, 1}, TweenOp::RotateTo, {{"z", 90}},
         Channel::Rotation, {0, 0, 50}, {0, 0, 90}},
        {"rotate-by counts full turns", {}, {0, 0, 10}, {1, 1, 1}, TweenOp::RotateBy, {{"y", 1}, {"z", -0.25}},
         Channel::Rotation, {0, 180, -35}, {0, 360, -80}},
    };
    load(R"([{"name": "Thing"}])");
    // All rows share one object. Position, rotation and scale are set anew for each, and the count
    // of 0 at the end of a row ensures that no earlier tween disturbs the next.
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& thing = object("Thing");
        thing.setPosition(c.position);
        thing.setRotation(c.rotation);
        thing.setLocalScale(c.scale);
        // The table is const, so the shared time and easing are added to a copy.
        std::vector<TweenArg> args = c.args;
        args.push_back({"time", 1});
        args.push_back({"easetype", "linear"});
        service->request(thing, c.op, args);
        seconds(0.5f);
        EXPECT_VEC3_NEAR(read(thing, c.channel), c.halfway, kNear);
        seconds(0.5f);
        EXPECT_VEC3_NEAR(read(thing, c.channel), c.end, kNear);
        EXPECT_EQ(service->count(thing), 0);
        seconds(0.2f);  // ended: nothing moves on
        EXPECT_VEC3_NEAR(read(thing, c.channel), c.end, kNear);
    }
}

TEST_F(TweenTest, DefaultsAreOneSecondOfEaseOutExpoWithoutDelayOrLoop) {
    load(R"([{"name": "Thing"}])");
    SceneObject& thing = object("Thing");
    service->moveTo(thing, {{"x", 10}});
    seconds(0.25f);
    // Ease-out-expo is 1 - 2^(-10t); at a quarter of the second that is 1 - 2^(-2.5), about 0.823,
    // so x is near 8.23.
    EXPECT_NEAR(thing.position().x, 10 * (1 - std::exp2(-10 * 0.25)), kNear);
    seconds(0.75f);
    // Exact on purpose: the formula gives 0.999 at t = 1, or about 9.99 here, so the last step has
    // to write the target itself instead of the curve's value.
    EXPECT_EQ(thing.position().x, 10);
    EXPECT_EQ(service->count(thing), 0);
}

TEST_F(TweenTest, FadeReachesTheRenderersOfEveryDescendant) {
    load(R"([{"name": "Shield", "components": [{"type": "Sprite"}], "children": [
        {"name": "Label", "components": [{"type": "Text"}], "children": [
            {"name": "Icon", "active": false, "components": [{"type": "Image"}]}]}]}])");
    Sprite& sprite = *object("Shield").get<Sprite>();
    Text& text = *object("Label").get<Text>();
    SceneObject& icon = *object("Label").findChild("Icon");
    Image& image = *icon.get<Image>();
    // A different starting alpha from the other two renderers, so a fade that used one shared
    // start for the whole tree would show.
    text.color.a = 0.5f;
    service->fadeTo(object("Shield"), {{"a", 0}, {"time", 1}, {"easetype", "linear"}});
    seconds(0.5f);
    // Each renderer goes from its own alpha; a switched-off child is faded too.
    EXPECT_NEAR(sprite.color.a, 0.5f, kNear);
    EXPECT_NEAR(text.color.a, 0.25f, kNear);
    EXPECT_NEAR(image.color.a, 0.5f, kNear);
    EXPECT_EQ(sprite.color.r, 1);  // only the alpha changes
    seconds(0.5f);
    EXPECT_EQ(sprite.color.a, 0);
    EXPECT_EQ(text.color.a, 0);
    EXPECT_EQ(image.color.a, 0);
}

TEST_F(TweenTest, MoveByAddsUpWithOtherMotionOfTheObject) {
    load(R"([{"name": "Wave", "components": [{"type": "Probe"}]}])");
    SceneObject& wave = object("Wave");
    // The object's own behaviour marches it right at 1 unit/s while a move-by steps it down.
    game.behaviourOn<Probe>("Wave").onFrame = [](Probe& p) {
        p.object().translateOwn({p.engine().time().delta, 0, 0});
    };
    // The march adds 60 steps of 1/60 to x while the tween runs. The move-by has to add its own
    // progress since the last frame; writing start plus offset would wipe out the march.
    service->moveBy(wave, {{"y", -2}, {"time", 1}, {"easetype", "easeInOutQuad"}});
    seconds(1);
    EXPECT_VEC3_NEAR(wave.position(), (Vec3{1, -2, 0}), kNear);
}

TEST_F(TweenTest, SpeedSetsTheDurationFromTheDistance) {
    struct Case {
        TweenOp op;
        std::vector<TweenArg> args;
        float duration;
        Vec3 end;
    };
    // Duration is distance divided by speed: 6 / 2 = 3 s, then the length of (3, 4), which is 5,
    // over 5 = 1 s, and 1 / 2 = 0.5 s for the row whose time of 9 is overruled.
    const std::vector<Case> cases{
        {TweenOp::MoveTo, {{"x", 6}, {"speed", 2}}, 3, {6, 0, 0}},
        {TweenOp::MoveBy, {{"x", 3}, {"y", 4}, {"speed", 5}}, 1, {3, 4, 0}},
        // A speed decides the duration even beside a time.
        {TweenOp::MoveBy, {{"x", -1}, {"speed", 2}, {"time", 9}}, 0.5f, {-1, 0, 0}},
    };
    load(R"([{"name": "Piece"}])");
    for (const Case& c : cases) {
        SceneObject& piece = object("Piece");
        // Back to the origin, because a move-to measures its distance from where the object
        // stands: from 0 to 6 is the 6 units the first row counts on.
        piece.setPosition({});
        std::vector<TweenArg> args = c.args;
        args.push_back({"easetype", "linear"});
        service->request(piece, c.op, args);
        seconds(c.duration / 2);
        EXPECT_VEC3_NEAR(piece.position(), c.end * 0.5f, kNear);
        seconds(c.duration / 2);
        EXPECT_VEC3_NEAR(piece.position(), c.end, kNear);
        EXPECT_EQ(service->count(piece), 0);
    }
}

// ----- Loops -----

TEST_F(TweenTest, LoopsStartOverAndPingPongsGoThereAndBackForEver) {
    struct Case {
        const char* what;
        TweenOp op;
        const char* loop;
        // In ascending time, as the loop below runs just the frames between one sample and the
        // next.
        std::vector<std::pair<float, float>> samples;  // seconds from the request, expected value
    };
    // Every request: linear over 1 s, on x (moves: 2 units; rotate-by: 1 turn about z).
    const std::vector<Case> cases{
        {"move-to loop", TweenOp::MoveTo, "loop", {{0.25f, 0.5f}, {1.25f, 0.5f}, {2.5f, 1}, {3.75f, 1.5f}}},
        {"move-to pingPong", TweenOp::MoveTo, "pingPong",
         {{0.25f, 0.5f}, {1.25f, 1.5f}, {1.75f, 0.5f}, {2.5f, 1}, {3.75f, 0.5f}, {4.0f, 0}}},
        {"move-by pingPong", TweenOp::MoveBy, "pingPong", {{0.5f, 1}, {1.5f, 1}, {2.0f, 0}, {3.0f, 2}, {5.5f, 1}}},
        {"rotate-by loop", TweenOp::RotateBy, "loop", {{0.5f, 180}, {1.5f, 180}, {2.75f, 270}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These tweens do not end by themselves, so a row needs its own game or it would start
        // with the last row's loop still running.
        SceneFixture fresh;
        TweenSystem& tweens = fresh.session().tweens;
        fresh.scene("S", R"([{"name": "Ufo"}])");
        World& world = fresh.start("S");
        SceneObject& ufo = *world.findByName("Ufo");
        const bool rotates = c.op == TweenOp::RotateBy;
        const std::vector<TweenArg> args{{rotates ? "z" : "x", rotates ? 1 : 2},
                                         {"time", 1},
                                         {"easetype", "linear"},
                                         {"looptype", c.loop}};
        tweens.request(ufo, c.op, args);
        float at = 0;
        // For move-to pingPong the second and fourth seconds run backwards: at 3.75 s a quarter of
        // the way back remains, 0.25 * 2 = 0.5. A plain loop jumps to its start instead, so at
        // 3.75 s it is three quarters out, at 1.5.
        for (const auto& [when, expected] : c.samples) {
            fresh.runFrames(framesIn(when - at));
            at = when;
            const float value = rotates ? ufo.rotation().z : ufo.position().x;
            EXPECT_NEAR(value, expected, 1e-3f) << "at " << when << " s";
        }
        EXPECT_EQ(tweens.count(ufo), 1);  // still running
    }
}

// ----- The replacement rule -----

struct Request {
    TweenOp op;
    std::vector<TweenArg> args;
};

TEST_F(TweenTest, ReplacementRuleKeepsOneTweenOfEachKindAndFormPerObject) {
    struct Case {
        // Both moments count from the first request. A first tween of one second has just ended at
        // 1 s, so runningAt1s tells whether the second one exists beside or in place of it.
        const char* what;
        Request first, second;  // the second is sent 0.5 s after the first
        Channel channel;
        Vec3 at1s, at2s;  // seconds after the first request
        int runningAt1s;
    };
    const auto linear = [](std::vector<TweenArg> args) {
        args.push_back({"easetype", "linear"});
        return args;
    };
    // The first row is at 5 when replaced, and heads from there to 0, passing 2.5 halfway. With
    // two move-bys the first has gone 1 of its 2 units; the second then covers its full -2 from
    // there, through 0 to -1. Identical arguments are recognised in a different order and with 1
    // given as 1.0. In the scale row the scale-to starts from 1.5 and is at 1.25 after half its
    // time.
    const std::vector<Case> cases{
        {"same kind and form: the running one stops, the new one starts from there",
         {TweenOp::MoveTo, linear({{"x", 10}, {"time", 1}})}, {TweenOp::MoveTo, linear({{"x", 0}, {"time", 1}})},
         Channel::Position, {2.5f, 0, 0}, {0, 0, 0}, 1},
        {"identical arguments: the new one is dropped",
         {TweenOp::MoveTo, linear({{"x", 10}, {"time", 1}})}, {TweenOp::MoveTo, linear({{"time", 1.0}, {"x", 10}})},
         Channel::Position, {10, 0, 0}, {10, 0, 0}, 0},
        {"a move-to and a move-by run side by side",
         {TweenOp::MoveTo, linear({{"x", 4}, {"time", 1}})}, {TweenOp::MoveBy, linear({{"y", 2}, {"time", 1}})},
         Channel::Position, {4, 1, 0}, {4, 2, 0}, 1},
        {"two move-bys: the second takes over with its whole offset",
         {TweenOp::MoveBy, linear({{"y", 2}, {"time", 1}})}, {TweenOp::MoveBy, linear({{"y", -2}, {"time", 1}})},
         Channel::Position, {0, 0, 0}, {0, -1, 0}, 1},
        {"different kinds run side by side",
         {TweenOp::ScaleTo, linear({{"x", 3}, {"time", 1}})}, {TweenOp::MoveTo, linear({{"x", 4}, {"time", 1}})},
         Channel::Scale, {3, 1, 1}, {3, 1, 1}, 1},
        {"a scale-by and a scale-to run side by side; the later one has the last word",
         {TweenOp::ScaleBy, linear({{"x", 2}, {"time", 1}})}, {TweenOp::ScaleTo, linear({{"x", 1}, {"time", 1}})},
         Channel::Scale, {1.25f, 1, 1}, {1, 1, 1}, 1},
        {"the same kind in a different form is no replacement",
         {TweenOp::RotateTo, linear({{"z", 90}, {"time", 1}})}, {TweenOp::RotateBy, linear({{"y", 1}, {"time", 1}})},
         Channel::Rotation, {0, 180, 90}, {0, 360, 90}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneFixture fresh;
        TweenSystem& tweens = fresh.session().tweens;
        fresh.scene("S", R"([{"name": "Frog"}])");
        SceneObject& frog = *fresh.start("S").findByName("Frog");
        tweens.request(frog, c.first.op, c.first.args);
        fresh.runFrames(30);
        // Sent after 30 frames, when the first request is halfway and still running; sent after
        // its end, there would be nothing to replace.
        tweens.request(frog, c.second.op, c.second.args);
        fresh.runFrames(30);
        EXPECT_VEC3_NEAR(read(frog, c.channel), c.at1s, kNear);
        EXPECT_EQ(tweens.count(frog), c.runningAt1s);
        fresh.runFrames(60);
        EXPECT_VEC3_NEAR(read(frog, c.channel), c.at2s, kNear);
    }
}

TEST_F(TweenTest, RequestsOfOneHookBeginInOrderSoAnInstantOneLandsBeforeTheNextReplacesIt) {
    load(R"([{"name": "Frog", "components": [{"type": "Probe"}]}])");
    SceneObject& frog = object("Frog");
    fromNextFrameStep("Frog", [](TweenService& t, SceneObject& o) {
        t.scaleTo(o, {{"x", 2}, {"time", 0}, {"easetype", "linear"}});
        t.scaleTo(o, {{"x", 4}, {"time", 1}, {"easetype", "linear"}});
    });
    frames(1);
    // The instant request must have finished before the next one of its kind stops it; otherwise
    // the scale would still be 1 here.
    EXPECT_EQ(frog.localScale().x, 2);
    seconds(0.5f);
    // Halfway from 2 to 4. A second tween that had taken its start before the first landed would
    // be at 2.5, halfway from 1.
    EXPECT_NEAR(frog.localScale().x, 3, kNear);
}

TEST_F(TweenTest, TheFrogsHopsLandOneRowAwayAtItsRestingScale) {
    // Each hop as the frog sends it: turn at once, move along its own up axis, swell and
    // shrink back to rest 0.15 s in.
    load(R"([{"name": "Frog", "position": [0, -6, 0], "scale": [0.8, 0.7, 1], "components": [{"type": "Probe"}]}])");
    SceneObject& frog = object("Frog");
    struct Hop {
        int degrees;
        float offset;
        Vec3 landing;
    };
    // The hops follow on from one another, so each landing is the next start. A turn to -90 points
    // the frog's own up axis along +x, which takes it from x -1 back to 0; the last row moves
    // backwards without turning.
    const std::vector<Hop> hops{{0, 1, {0, -5, 0}}, {0, 1, {0, -4, 0}}, {90, 1, {-1, -4, 0}},
                                {-90, 1, {0, -4, 0}}, {0, -1, {0, -5, 0}}};
    for (const Hop& hop : hops) {
        fromNextFrameStep("Frog", [hop](TweenService& t, SceneObject& o) {
            // Must come before the move-by, which follows the object's own axes and would
            // otherwise set off in the previous hop's direction.
            t.rotateTo(o, {{"z", hop.degrees}, {"time", 0}, {"easetype", "linear"}});
            t.moveBy(o, {{"y", hop.offset}, {"time", 0.3}, {"easetype", "easeInOutQuad"}});
            t.scaleBy(o, {{"x", 1.25}, {"y", 1.25}, {"time", 0.2}, {"easetype", "linear"}});
            // Begins while the 0.2 s scale-by is still running and ends at 0.15 + 0.15 = 0.3 s,
            // together with the move. As the later of the two it decides the final scale.
            t.scaleTo(o, {{"x", 0.8}, {"y", 0.7}, {"time", 0.15}, {"delay", 0.15}, {"easetype", "linear"}});
        });
        frames(1);  // sent in this frame's frame step
        // Six frames are half of the scale-by, so x is at about 0.9 on its way from 0.8 to 1.0.
        frames(framesIn(0.1f));
        EXPECT_GT(frog.localScale().x, 0.8f);  // swelling
        frames(framesIn(0.2f));
        EXPECT_VEC3_NEAR(frog.position(), hop.landing, 1e-5f);
        EXPECT_EQ(frog.rotation().z, hop.degrees);
        // Exact equality, because the next hop multiplies whatever scale it finds, and a small
        // error would build up from hop to hop.
        EXPECT_EQ(frog.localScale(), (Vec3{0.8f, 0.7f, 1}));
        EXPECT_EQ(service->count(frog), 0);
    }
    // Straight hops along unturned axes land exactly on the row.
    EXPECT_EQ(frog.position().y, -5);
}

TEST_F(TweenTest, DelayedRequestsWaitWithoutReplacingAndScaleByMultipliesTheScaleItBeginsWith) {
    // The shrinking rock: three instant scale-bys sent together, two of them delayed, then a
    // scale-to that grows it while the next delayed scale-by still waits.
    load(R"([{"name": "Rock", "scale": [0.2, 0.14, 1], "components": [{"type": "Probe"}]}])");
    SceneObject& rock = object("Rock");
    fromNextFrameStep("Rock", [](TweenService& t, SceneObject& o) {
        t.scaleBy(o, {{"x", 0.75}, {"y", 0.75}, {"time", 0}, {"easetype", "linear"}});
        t.scaleBy(o, {{"x", 0.5}, {"y", 0.5}, {"time", 0}, {"delay", 2}, {"easetype", "linear"}});
        t.scaleTo(o, {{"x", 0.4}, {"time", 0}, {"delay", 3}, {"easetype", "linear"}});
        // Takes the scale as it is at 4 s: x is 0.4 by then and becomes 0.2. Using the 0.2 from
        // the time of the request would give 0.1. The factor 0 for y flattens that axis.
        t.scaleBy(o, {{"x", 0.5}, {"y", 0}, {"time", 0}, {"delay", 4}, {"easetype", "linear"}});
    });
    frames(1);
    EXPECT_VEC3_NEAR(rock.localScale(), (Vec3{0.15f, 0.105f, 1}), 1e-6f);
    // The sending frame does not count towards the delay, so these 119 frames are one short of the
    // 120 in two seconds.
    frames(framesIn(2) - 1);  // one frame short of 2 s
    EXPECT_VEC3_NEAR(rock.localScale(), (Vec3{0.15f, 0.105f, 1}), 1e-6f);
    frames(1);
    EXPECT_VEC3_NEAR(rock.localScale(), (Vec3{0.075f, 0.0525f, 1}), 1e-6f);
    seconds(1);
    EXPECT_VEC3_NEAR(rock.localScale(), (Vec3{0.4f, 0.0525f, 1}), 1e-6f);
    seconds(1);
    EXPECT_VEC3_NEAR(rock.localScale(), (Vec3{0.2f, 0, 1}), 1e-6f);
    EXPECT_EQ(service->count(rock), 0);
}

// ----- Timing -----

TEST_F(TweenTest, AnInstantMoveLandsInTheTweenPhaseOfItsFrameBeforeTheNextFrameStep) {
    load(R"([{"name": "Log", "position": [-7, 3, 0], "components": [{"type": "Probe"}]},
             {"name": "Watcher", "components": [{"type": "Probe"}]}])");
    SceneObject& log = object("Log");
    // What another object's frame step sees: the old place in the frame of the request, and the
    // new one a frame later.
    std::vector<float> seenByWatcher;
    game.behaviourOn<Probe>("Watcher").onFrame = [&](Probe&) { seenByWatcher.push_back(object("Log").position().x); };
    fromNextFrameStep("Log", [](TweenService& t, SceneObject& o) {
        // Sent as whole numbers and doubles, as the game's data has them.
        t.moveTo(o, {{"x", 7}, {"time", 0}, {"easetype", "linear"}});
        t.moveBy(o, {{"y", 1.0}, {"time", 0}, {"delay", 0.5}, {"easetype", "linear"}});
    });
    frames(1);
    EXPECT_EQ(log.position().x, 7);
    EXPECT_EQ(log.position().y, 3);
    frames(1);
    ASSERT_EQ(seenByWatcher.size(), 2u);
    EXPECT_EQ(seenByWatcher[0], -7);  // the frame step of the request's frame ran before the tween phase
    EXPECT_EQ(seenByWatcher[1], 7);
    // Brings the total to 30 frames, which is 29 since the sending frame. The 0.5 s delay needs
    // 30, so y has to wait for the single frame that follows.
    frames(framesIn(0.5f) - 2);
    EXPECT_EQ(log.position().y, 3);
    frames(1);  // the delay is over in this frame
    EXPECT_EQ(log.position().y, 4);
}

TEST_F(TweenTest, ADelayedRequestBeginsInTheFrameOfADelayedCallOfTheSameDelay) {
    // These delays are 9, 20, 30, 120 and 162 frames, and several are not exact in binary. Two
    // timers that summed or rounded differently could part by a frame on some of them.
    for (const float delay : {0.15f, 1.0f / 3, 0.5f, 2.0f, 2.7f}) {
        SCOPED_TRACE(delay);
        // The scan below looks through the whole journal, so a Mark from the last delay would
        // count as this one's call.
        journal().clear();
        load(R"([{"name": "Shield", "components": [{"type": "Probe"}]}])");
        SceneObject& shield = object("Shield");
        fromNextFrameStep("Shield", [delay](TweenService& t, SceneObject& o) {
            // The call and the request are made in the same frame step, so both delays count from
            // the same game time.
            o.get<Probe>()->schedule(&Probe::Mark, delay);
            t.moveTo(o, {{"x", 1}, {"time", 0}, {"delay", delay}});
        });
        int called = 0, landed = 0;
        // Runs 3 frames past the expected one, so a late call or landing is still caught and
        // reported as a difference.
        for (int frame = 1; frame <= framesIn(delay) + 3; ++frame) {
            frames(1);
            for (const std::string& line : journal())
                if (!called && line.find("Mark") != std::string::npos) called = frame;
            if (!landed && shield.position().x == 1) landed = frame;
        }
        // Without this check two events that did not happen would pass, since both counters would
        // stay at 0.
        EXPECT_GT(called, 1);
        EXPECT_EQ(landed, called);
    }
}

TEST_F(TweenTest, NothingAdvancesWhileTheTimeScaleIsZero) {
    World& world = load(R"([{"name": "Ufo"}, {"name": "Score"}])");
    SceneObject& ufo = object("Ufo");
    SceneObject& score = object("Score");
    service->moveTo(ufo, {{"x", 2}, {"time", 1}, {"easetype", "linear"}});
    service->moveBy(ufo, {{"y", 1}, {"time", 1}, {"delay", 0.5}, {"easetype", "linear"}});
    service->shakePosition(score, {{"x", 1}, {"time", 2}, {"looptype", "loop"}});
    seconds(0.25f);
    world.setTimeScale(0);
    // Runs one paused frame before the shake's place is noted, so the comparison is between two
    // moments of the pause.
    frames(1);
    const Vec3 shaken = score.position();
    seconds(3);
    EXPECT_VEC3_NEAR(ufo.position(), (Vec3{0.5f, 0, 0}), kNear);
    EXPECT_EQ(score.position(), shaken);
    // A request still waiting out its delay counts as well as the running one.
    EXPECT_EQ(service->count(ufo), 2);
    // Sent while paused, an instant request still lands as it begins.
    service->scaleTo(ufo, {{"x", 2}, {"time", 0}});
    frames(1);
    EXPECT_EQ(ufo.localScale().x, 2);
    world.setTimeScale(1);
    // The move-to has now had 0.75 s and stands at 1.5. The move-by had waited 0.25 s before the
    // pause, so it needs 0.25 s more and then moves for 0.25 s, reaching 0.25.
    seconds(0.5f);
    EXPECT_VEC3_NEAR(ufo.position(), (Vec3{1.5f, 0.25f, 0}), kNear);
}

TEST_F(TweenTest, ASwitchedOffObjectsTweensHoldStillAndGoOnWhenItIsSwitchedOn) {
    load(R"([{"name": "Panel", "children": [{"name": "Button"}]}])");
    SceneObject& panel = object("Panel");
    SceneObject& button = *panel.findChild("Button");
    service->scaleBy(button, {{"x", 1.5}, {"time", 1}, {"easetype", "linear"}, {"looptype", "pingPong"}});
    service->moveTo(button, {{"y", 4}, {"time", 1}, {"delay", 0.5}, {"easetype", "linear"}});
    seconds(0.25f);
    panel.setActive(false);  // the parent's switch turns the child off too
    seconds(2);
    // A quarter of the way from 1 to 1.5 is 1.125, the value it had when the panel went off. The
    // next half second takes it to three quarters, 1.375, while the move uses up the remaining
    // half of its delay and covers 1 of its 4 units.
    EXPECT_VEC3_NEAR(button.localScale(), (Vec3{1.125f, 1, 1}), kNear);
    EXPECT_EQ(button.position().y, 0);
    panel.setActive(true);
    seconds(0.5f);
    EXPECT_VEC3_NEAR(button.localScale(), (Vec3{1.375f, 1, 1}), kNear);
    EXPECT_NEAR(button.position().y, 1, kNear);
    // A request for an object that is off waits for it to come on.
    panel.setActive(false);
    service->moveTo(panel, {{"x", 1}, {"time", 0}});
    frames(5);
    EXPECT_EQ(panel.position().x, 0);
    panel.setActive(true);
    frames(1);
    EXPECT_EQ(panel.position().x, 1);
}

// ----- Objects that go -----

TEST_F(TweenTest, AnObjectsTweensEndWithTheObject) {
    World& world = load(R"([{"name": "Bonus", "components": [{"type": "Sprite"}],
                              "children": [{"name": "Ring", "components": [{"type": "Sprite"}]}]},
                             {"name": "Other"}])");
    SceneObject& bonus = object("Bonus");
    SceneObject& ring = *bonus.findChild("Ring");
    SceneObject& other = object("Other");
    // Covers the ring's sprite too, so destroying the ring takes away something this fade is
    // working on as well as the ring's own tween.
    service->fadeTo(bonus, {{"a", 0}, {"time", 1}, {"easetype", "linear"}});
    service->rotateBy(ring, {{"y", 20}, {"time", 8}, {"easetype", "easeOutCubic"}});
    service->moveTo(bonus, {{"x", 3}, {"time", 1}, {"delay", 2}});
    service->moveTo(other, {{"x", 3}, {"time", 1}, {"easetype", "linear"}});
    seconds(0.25f);
    // The child goes first, in the middle of its parent's fade.
    world.destroy(ring);
    // The fade has to carry on with the renderer that is left, reaching 0.5 after half a second in
    // all.
    seconds(0.25f);
    EXPECT_NEAR(bonus.get<Sprite>()->color.a, 0.5f, kNear);
    // Taken before the destruction, because the plain reference must not be used once the object
    // has gone; the ref can still be asked, and then tests false.
    const ObjectRef gone = bonus.ref();
    world.destroy(bonus);
    frames(1);
    EXPECT_FALSE(gone);
    EXPECT_EQ(service->count(other), 1);
    seconds(3);
    EXPECT_EQ(other.position().x, 3);  // the others go on
    // A tween for an object marked for destruction is ignored.
    world.destroy(other);
    // The object is marked but still there until a frame has run, so the call itself is valid and
    // simply adds no tween.
    service->moveTo(other, {{"x", 9}, {"time", 0}});
    EXPECT_EQ(service->count(other), 0);
    frames(2);
    // Counts over all objects, so a tween left behind by a destroyed one would show here.
    EXPECT_EQ(tweens().activeCount(), 0);
}

TEST_F(TweenTest, StopEndsEveryTweenOfTheObjectWhereItIs) {
    load(R"([{"name": "Thing"}])");
    SceneObject& thing = object("Thing");
    service->moveTo(thing, {{"x", 2}, {"time", 1}, {"easetype", "linear"}});
    // Still waiting when stop is called at 0.5 s. The scale staying at 1 shows that stop drops
    // delayed requests too.
    service->scaleTo(thing, {{"x", 2}, {"time", 1}, {"delay", 0.75}});
    seconds(0.5f);
    service->stop(thing);
    seconds(1);
    EXPECT_VEC3_NEAR(thing.position(), (Vec3{1, 0, 0}), kNear);
    EXPECT_EQ(thing.localScale().x, 1);
    EXPECT_EQ(service->count(thing), 0);
}

// ----- Shakes -----

std::vector<Vec3> shakeTrail(uint64_t seed) {
    // A game of its own, started from the given seed, so two trails with one seed draw the same
    // random numbers from the beginning.
    SceneFixture g({.seed = seed});
    TweenSystem& tweens = g.session().tweens;
    g.scene("S", R"([{"name": "Score", "position": [2, 5, 0]}])");
    SceneObject& score = *g.start("S").findByName("Score");
    tweens.shakePosition(score, {{"x", 0.15}, {"time", 0.4}, {"easetype", "linear"}});
    std::vector<Vec3> trail;
    // 30 frames, of which the 0.4 s shake takes 24; the other 6 show that the object stays put
    // afterwards.
    for (int i = 0; i < framesIn(0.5f); ++i) {
        g.runFrames(1);
        trail.push_back(score.position());
    }
    return trail;
}

TEST_F(TweenTest, AShakeDiesAwayAndEndsWhereItBeganTheSameWayForTheSameSeed) {
    const std::vector<Vec3> trail = shakeTrail(7);
    float biggestEarly = 0;
    for (size_t i = 0; i < trail.size(); ++i) {
        // The first entry was taken after one frame, hence i + 1.
        const float t = (i + 1) * kStep;
        const float offset = trail[i].x - 2;
        // The allowed offset shrinks evenly to nothing: 0.15 at the start, 0.075 at 0.2 s and 0
        // from 0.4 s on. The max keeps the limit from going negative once the shake is over.
        EXPECT_LE(std::fabs(offset), 0.15f * std::max(0.0f, 1 - t / 0.4f) + 1e-5f) << "frame " << i;
        EXPECT_EQ(trail[i].y, 5);  // only the axes given shake
        if (t < 0.2f) biggestEarly = std::max(biggestEarly, std::fabs(offset));
    }
    // The limits above would also hold for an object that did not move, so the first half must
    // show a real swing.
    EXPECT_GT(biggestEarly, 0.05f);
    EXPECT_NEAR(trail.back().x, 2, 1e-6f);

    const std::vector<Vec3> again = shakeTrail(7), other = shakeTrail(8);
    for (size_t i = 0; i < trail.size(); ++i) EXPECT_EQ(again[i].x, trail[i].x);
    bool differs = false;
    for (size_t i = 0; i < trail.size(); ++i) differs |= other[i].x != trail[i].x;
    EXPECT_TRUE(differs);
}

// ----- Refused requests -----

TEST_F(TweenTest, BadRequestsAreRefusedWithOneLogLineAndTheGameGoesOn) {
    struct Case {
        TweenOp op;
        std::vector<TweenArg> args;
        const char* argument;  // named in the log line
    };
    // A row spoils one thing in its request: an unknown name, a name in the wrong case, a value of
    // the wrong type or out of range, an argument given twice, or a required one left out, for
    // which the log names what was needed.
    const std::vector<Case> cases{
        {TweenOp::MoveBy, {{"y", 1}, {"tme", 1}}, "'tme'"},
        {TweenOp::MoveTo, {{"x", 1}, {"amount", Vec3{1, 1, 1}}}, "'amount'"},  // for the by forms only
        {TweenOp::ScaleTo, {{"x", 1}, {"easetype", "easeOutBounc"}}, "'easetype'"},
        {TweenOp::ScaleTo, {{"x", 1}, {"easetype", "EaseOutBack"}}, "'easetype'"},
        {TweenOp::FadeTo, {{"a", 0}, {"looptype", "pingpong"}}, "'looptype'"},
        {TweenOp::MoveTo, {{"x", 1}, {"time", "fast"}}, "'time'"},
        {TweenOp::MoveTo, {{"x", Vec3{1, 2, 3}}}, "'x'"},
        {TweenOp::MoveTo, {{"position", 3}}, "'position'"},
        {TweenOp::RotateBy, {{"z", 1}, {"easetype", 3}}, "'easetype'"},
        {TweenOp::MoveTo, {{"x", 1}, {"time", -1}}, "'time'"},
        {TweenOp::MoveTo, {{"x", 1}, {"speed", -2.5}}, "'speed'"},
        {TweenOp::MoveTo, {{"x", 1}, {"speed", 0}}, "'speed'"},
        {TweenOp::ShakePosition, {{"x", 1}, {"delay", -0.5f}}, "'delay'"},
        {TweenOp::MoveTo, {{"x", std::nan("")}}, "'x'"},
        {TweenOp::MoveTo, {{"x", 1}, {"x", 2}}, "'x'"},
        {TweenOp::FadeTo, {{"time", 1}}, "'a'"},
        {TweenOp::ScaleBy, {{"time", 1}}, "'amount'"},
    };
    World& world = load(R"([{"name": "Frog", "position": [1, 1, 0]}])");
    SceneObject& frog = object("Frog");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.argument));
        const size_t before = world.logLines().size();
        service->request(frog, c.op, c.args);
        // Stops the test unless exactly one line was added, because the checks on back() below
        // would otherwise read some other line.
        ASSERT_EQ(world.logLines().size(), before + 1);
        EXPECT_THAT(world.logLines().back(), HasSubstr("Frog"));
        EXPECT_THAT(world.logLines().back(), HasSubstr(c.argument));
        EXPECT_EQ(service->count(frog), 0);
    }
    const size_t before = world.logLines().size();
    service->request(frog, "moveTwo", std::vector<TweenArg>{{"x", 1}});
    ASSERT_EQ(world.logLines().size(), before + 1);
    EXPECT_THAT(world.logLines().back(), HasSubstr("'moveTwo'"));

    // Nothing was touched, and good requests (by name, as data sends them) still work.
    seconds(1);
    // With a tolerance of 0, even the smallest step made by a refused request would show after
    // this second of frames.
    EXPECT_VEC3_NEAR(frog.position(), (Vec3{1, 1, 0}), 0);
    service->request(frog, "moveTo", std::vector<TweenArg>{{"x", 4}, {"time", 0}});
    frames(1);
    EXPECT_EQ(frog.position().x, 4);
}

}  // namespace
}  // namespace hop::test
