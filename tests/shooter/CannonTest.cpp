// The cannon and the on-screen controls through the real frame loop: steps per frame and the
// edge margins, what one firing releases with each mix of special weapons, the owed fire
// press, the muzzle markers, and the weapons' switch-off with its second of cool-down. The
// shots' contacts and the pickups report through the shared flags, as the hit rules do.

#include "tests/shooter/ShooterFixtures.h"

#include "engine/input/Pointer.h"
#include "shooter/Inv_CtrlButtns.h"
#include "shooter/Plyer_Contrl.h"

#include <cmath>
#include <map>

namespace hop::test {
namespace {

using ::testing::ElementsAre;

// About 0.105 units, the distance of one step. It is counted per frame and not per second, so the
// tests add up frames and no frame length enters the sums.
constexpr float kCannonStep = 1.0f / 9.5f;

// Each name serves as both the template's name and the name of the objects made from it, so
// counting objects by name tells how many were released. writeCannonStage creates these templates
// and released() counts them; a shot missing from this list would not show up in any comparison of
// released().
const char* const kShots[] = {"Shot", "Side45", "Side315", "Quad0", "Quad1", "Quad2", "Quad3", "Power"};
const char* const kSounds[] = {"ShotSound", "MFSound", "QFSound", "PBSound"};

/// Reset markers at x -4 and 4, the pad with its three buttons, and a cannon at (0, -4, 2)
/// whose muzzles sit above it.
void writeCannonStage(const ShooterGame& g) {
    // The shots are bare named objects without body, collider or behaviour: they stay where they
    // were released and never touch anything. That keeps counts and positions steady, and it is
    // why the tests raise Plyer_Contrl::cnFre themselves where a real shot would have made
    // contact.
    for (const char* t : kShots) g.templ(t, std::string(R"({"name": ")") + t + R"("})");
    for (const char* t : kSounds) g.templ(t, std::string(R"({"name": ")") + t + R"("})");
    // The children's positions are relative to the cannon: with the cannon at (0, -4, 2), "Normal"
    // at (0, 0.5) stands at (0, -3.5, 2) in the world. "PB" sits below the cannon's middle and is
    // only looked at as a marker; the power shot is expected at the "Normal" muzzle.
    g.templ("Cannon", R"({"name": "Cannon", "tag": "Player", "components": [{"type": "Plyer_Contrl",
        "dply_NrmlFre": "Normal", "prf_NrmlFre": "Shot", "SFX_NrmlFre": "ShotSound", "SFX_MF": "MFSound",
        "SFX_QF": "QFSound", "SFX_PB": "PBSound", "dply_MF_45": "MF45", "dply_MF_315": "MF315",
        "MF_Bull45": "Side45", "MF_Bull315": "Side315", "dply_QF0": "QF0", "dply_QF1": "QF1", "dply_QF2": "QF2",
        "dply_QF3": "QF3", "QF_Bull0": "Quad0", "QF_Bull1": "Quad1", "QF_Bull2": "Quad2", "QF_Bull3": "Quad3",
        "dply_PB": "PB", "PB_Bull": "Power"}],
      "children": [
        {"name": "Normal", "position": [0, 0.5]},
        {"name": "MF45", "position": [-0.25, 0.4]}, {"name": "MF315", "position": [0.25, 0.4]},
        {"name": "QF0", "position": [-0.45, 0.3]}, {"name": "QF1", "position": [-0.15, 0.3]},
        {"name": "QF2", "position": [0.15, 0.3]}, {"name": "QF3", "position": [0.45, 0.3]},
        {"name": "PB", "position": [0, -0.3]}]})");
    // Builds one button as JSON, wired to an operation of the pad. With a null `release` the
    // onRelease entry is left out altogether, as for the fire button, whose press needs no
    // counterpart.
    const auto button = [](const char* name, int x, const char* press, const char* release) {
        std::string b = std::string(R"({"name": ")") + name + R"(", "components": [
            {"type": "UiRect", "anchor": "bottom", "offset": [)" + std::to_string(x) + R"(, -120], "size": [160, 160]},
            {"type": "Button", "onPress": {"object": "Pad", "behaviour": "Inv_CtrlButtns", "operation": ")" + press + "\"}";
        if (release) b += std::string(R"(, "onRelease": {"object": "Pad", "behaviour": "Inv_CtrlButtns", "operation": ")") + release + "\"}";
        return b + "}]}";
    };
    // The cannon comes from its template at depth 2, not 0, so a shot that failed to take over its
    // muzzle's depth would be noticed.
    g.scene("Stage", std::string(R"([
        {"name": "Left", "tag": "L_HorizReset", "position": [-4, -4]},
        {"name": "Right", "tag": "R_HorizReset", "position": [4, -4]},
        {"name": "Pad", "components": [{"type": "Inv_CtrlButtns"}]},
        )") + button("LeftButton", -250, "LeftDwn", "LeftUp") + ",\n" +
                         button("RightButton", 0, "RightDwn", "RightUp") + ",\n" + button("FireButton", 250, "Fre", nullptr) +
                         R"(,
        {"template": "Cannon", "position": [0, -4, 2]}
    ])");
}

/// How many of each shot and sound template exist, by name; those with none left out.
std::map<std::string, int> released(ShooterGame& g) {
    // Names with a count of zero stay out of the map, so comparing it for equality with the
    // expected one also proves that none of the other listed shots or sounds was released.
    std::map<std::string, int> out;
    for (const char* t : kShots)
        if (int n = g.count(t)) out[t] = n;
    for (const char* t : kSounds)
        if (int n = g.count(t)) out[t] = n;
    return out;
}

// Writes the stage before each test but leaves starting it to startStage(), so that a test can set
// the shared flags beforehand. Tests that go through a table of cases build a ShooterGame of their
// own for each case and leave the member `g` unstarted.
class Cannon : public ShooterTest {
protected:
    void SetUp() override { writeCannonStage(g); }
    void startStage() {
        g.start("Stage");
        g.runFrames(1);
    }
    SceneObject& cannon() { return g.find("Cannon"); }
    float x() { return cannon().position().x; }
    // Only queues the press; it takes effect in the next frame that runs. The button then counts
    // as held until release() is queued and another frame has run.
    void press(const std::string& button) {
        g.session().pointer.queue({PointerInput::Event::Kind::PressNamed, 0, {}, button});
    }
    void release(const std::string& button) {
        g.session().pointer.queue({PointerInput::Event::Kind::ReleaseNamed, 0, {}, button});
    }
};

// Runs each way of steering in a game of its own, so every case begins at x 0 with nothing else
// held.
TEST_F(Cannon, StepsOneNinePointFifthOfAUnitAFrameWhateverTheFrameLength) {
    struct Case {
        const char* what;
        const char* key;     // held on the keyboard, or
        const char* button;  // held on the screen
        float direction;
    };
    const Case cases[] = {
        {"a", "a", nullptr, -1}, {"d", "d", nullptr, 1},
        {"left button", nullptr, "LeftButton", -1}, {"right button", nullptr, "RightButton", 1},
    };
    for (const Case& c : cases) {
        ShooterGame sg;
        writeCannonStage(sg);
        sg.start("Stage");
        sg.runFrames(1);
        if (c.key) sg.world().keys().press(c.key);
        if (c.button) sg.session().pointer.queue({PointerInput::Event::Kind::PressNamed, 0, {}, c.button});
        SceneObject& cannon = sg.find("Cannon");
        // Frame lengths from 1/600 s to a quarter of a second must all give the same step of about
        // 0.105. The start is read anew each time, so one wrong step cannot hide in a sum.
        for (float dt : {1.0f / 600, 1.0f / 60, 0.25f}) {
            const float from = cannon.position().x;
            sg.runFrames(1, dt);
            EXPECT_NEAR(cannon.position().x - from, c.direction * kCannonStep, 1e-5) << c.what << " at dt " << dt;
        }
        EXPECT_EQ(cannon.position().y, -4) << c.what;
        if (c.key) sg.world().keys().release(c.key);
        if (c.button) sg.session().pointer.queue({PointerInput::Event::Kind::ReleaseNamed, 0, {}, c.button});
        // This frame takes in the release; only after it is the resting place read, and three more
        // frames must not change it.
        sg.runFrames(1);
        const float stopped = cannon.position().x;
        sg.runFrames(3);
        EXPECT_EQ(cannon.position().x, stopped) << c.what << ": let go, it stays";
    }
}

TEST_F(Cannon, StopsAtTheFirstStepThatEndsWithinSixTenthsOfTheMarker) {
    // From x 0 the cannon steps while it is more than 0.6 from the marker at 4 (or -4): the
    // last step is the first to reach 3.4, the 33rd, ending 33 / 9.5 = 3.474 from the middle.
    const float last = std::ceil(3.4f * 9.5f) * kCannonStep;
    for (const char* key : {"a", "d"}) {
        ShooterGame sg;
        writeCannonStage(sg);
        sg.start("Stage");
        sg.world().keys().press(key);
        // Sixty frames are well beyond the 33 steps needed. Without the margin the cannon would
        // reach 60 / 9.5 = 6.3, past the marker, so the 27 spare frames prove that it really
        // stops.
        sg.runFrames(60);
        const float sign = std::string(key) == "a" ? -1.0f : 1.0f;
        EXPECT_NEAR(sg.find("Cannon").position().x, sign * last, 1e-4) << key;
    }
}

// Each held input adds its own step. Key and button to the left give -2 steps in the first frame;
// with "d" added the second frame gives -2 + 1 = -1, so -3 in all; once the button is let go, "a"
// and "d" give -1 + 1 = 0 and the cannon stays at -3.
TEST_F(Cannon, KeyAndButtonHeldTogetherTakeTwoStepsAFrame) {
    startStage();
    g.world().keys().press("a");
    press("LeftButton");
    g.runFrames(1);
    EXPECT_NEAR(x(), -2 * kCannonStep, 1e-5);
    EXPECT_TRUE(Inv_CtrlButtns::Lft);
    g.world().keys().press("d");
    g.runFrames(1);
    EXPECT_NEAR(x(), -3 * kCannonStep, 1e-5) << "left twice, right once";
    release("LeftButton");
    g.runFrames(1);
    EXPECT_FALSE(Inv_CtrlButtns::Lft);
    EXPECT_NEAR(x(), -3 * kCannonStep, 1e-5) << "the keys cancel out";
}

TEST_F(Cannon, SpaceFiresTheNormalShotAtItsMuzzleAndNotAgainWhileThatShotIsInTheAir) {
    startStage();
    EXPECT_TRUE(Plyer_Contrl::cnFre) << "a new cannon is ready";
    EXPECT_TRUE(g.on("Normal"));
    g.world().keys().tap("space");
    g.runFrames(1);
    EXPECT_EQ(released(g), (std::map<std::string, int>{{"Shot", 1}, {"ShotSound", 1}}));
    EXPECT_EQ(g.made("Shot")[0]->position(), (Vec3{0, -3.5f, 2}));
    EXPECT_EQ(g.made("Shot")[0]->rotation(), (Vec3{0, 0, 0}));
    EXPECT_FALSE(Plyer_Contrl::cnFre);
    EXPECT_FALSE(g.on("Normal")) << "the muzzle marker goes with the shot";

    g.world().keys().tap("space");
    g.runFrames(1);
    EXPECT_EQ(g.count("Shot"), 1) << "one shot in the air at a time";

    Plyer_Contrl::cnFre = true;  // the shot's first contact
    // No key is tapped for this frame. The marker being on after it also shows that the space tap
    // made while the shot was in the air was dropped: had it been kept, the cannon would have
    // fired here and hidden the marker again.
    g.runFrames(1);
    EXPECT_TRUE(g.on("Normal")) << "the marker is back once the cannon is ready";
    g.world().keys().tap("space");
    g.runFrames(1);
    EXPECT_EQ(g.count("Shot"), 2);
}

// Unlike the space key, the fire button leaves a flag, Inv_CtrlButtns::Fire, that stays up until a
// firing uses it.
TEST_F(Cannon, AFirePressWhileAShotIsInTheAirIsOwedAndFiredAtTheFirstContact) {
    startStage();
    g.tap("FireButton");
    EXPECT_EQ(g.count("Shot"), 1) << "fired in the frame of the press";
    EXPECT_FALSE(Inv_CtrlButtns::Fire);
    g.tap("FireButton");
    g.runFrames(5);
    EXPECT_EQ(g.count("Shot"), 1);
    EXPECT_TRUE(Inv_CtrlButtns::Fire) << "owed";
    Plyer_Contrl::cnFre = true;
    g.runFrames(1);
    EXPECT_EQ(g.count("Shot"), 2);
    EXPECT_FALSE(Inv_CtrlButtns::Fire);
    // The cannon is made ready a second time without a new press. A third shot here would mean
    // that the firing had not cleared the flag.
    Plyer_Contrl::cnFre = true;
    g.runFrames(1);
    EXPECT_EQ(g.count("Shot"), 2) << "one press, one shot";
}

// Multi-fire adds two side shots to the normal one and swaps its sound; quad fire alone replaces
// the normal shot with four; both together give 3 + 4 = 7. A power shot alone also replaces the
// normal shot, but comes on top of the shots of multi-fire or quad fire.
TEST_F(Cannon, EachMixOfSpecialWeaponsReleasesItsOwnShotsFromOneFiring) {
    struct Case {
        const char* what;
        bool mf, qf, uf, pb;
        std::map<std::string, int> released;
        // The value of Plyer_Contrl::cnFre after the firing frame: true only where unlimited fire
        // gave the readiness back and no power shot took it again.
        bool readyAfter;
    };
    const Case cases[] = {
        {"no weapon", false, false, false, false, {{"Shot", 1}, {"ShotSound", 1}}, false},
        {"multi-fire", true, false, false, false, {{"Shot", 1}, {"Side45", 1}, {"Side315", 1}, {"MFSound", 1}}, false},
        {"quad fire", false, true, false, false,
         {{"Quad0", 1}, {"Quad1", 1}, {"Quad2", 1}, {"Quad3", 1}, {"QFSound", 1}}, false},
        {"multi-fire and quad fire: seven shots", true, true, false, false,
         {{"Shot", 1}, {"Side45", 1}, {"Side315", 1}, {"MFSound", 1}, {"Quad0", 1}, {"Quad1", 1}, {"Quad2", 1},
          {"Quad3", 1}, {"QFSound", 1}},
         false},
        {"power shot", false, false, false, true, {{"Power", 1}, {"PBSound", 1}}, false},
        {"multi-fire and power shot", true, false, false, true,
         {{"Shot", 1}, {"Side45", 1}, {"Side315", 1}, {"MFSound", 1}, {"Power", 1}, {"PBSound", 1}}, false},
        {"quad fire and power shot", false, true, false, true,
         {{"Quad0", 1}, {"Quad1", 1}, {"Quad2", 1}, {"Quad3", 1}, {"QFSound", 1}, {"Power", 1}, {"PBSound", 1}}, false},
        {"unlimited fire", false, false, true, false, {{"Shot", 1}, {"ShotSound", 1}}, true},
        {"unlimited fire and multi-fire", true, false, true, false,
         {{"Shot", 1}, {"Side45", 1}, {"Side315", 1}, {"MFSound", 1}}, true},
        // The power shot goes last and takes the readiness that unlimited fire gave back.
        {"unlimited fire and power shot", false, false, true, true, {{"Power", 1}, {"PBSound", 1}}, false},
    };
    for (const Case& c : cases) {
        ShooterGame sg;
        writeCannonStage(sg);
        sg.start("Stage");
        // The cannon must have started before the flags are set, since a new cannon clears them.
        sg.runFrames(1);
        // Only the "Actve" flags are raised, not the "SW" triggers that a pickup raises with them.
        // The weapons are thus armed without a switch-off being scheduled.
        Plyer_Contrl::MF_Actve = c.mf;
        Plyer_Contrl::QF_Actve = c.qf;
        Plyer_Contrl::UF_Actve = c.uf;
        Plyer_Contrl::PB_Actve = c.pb;
        sg.world().keys().tap("space");
        sg.runFrames(1);
        EXPECT_EQ(released(sg), c.released) << c.what;
        EXPECT_EQ(Plyer_Contrl::cnFre, c.readyAfter) << c.what;
        EXPECT_FALSE(Plyer_Contrl::PB_Actve) << c.what << ": a power shot is fired once";
        EXPECT_EQ(Plyer_Contrl::MF_Actve, c.mf) << c.what << ": the timed weapons stay armed";
        EXPECT_EQ(Plyer_Contrl::QF_Actve, c.qf) << c.what;
    }
}

TEST_F(Cannon, ShotsLeaveFromTheirMuzzlesAndTheSideShotsTurnedTwentyFiveDegreesEachWay) {
    startStage();
    Plyer_Contrl::MF_Actve = true;
    Plyer_Contrl::QF_Actve = true;
    Plyer_Contrl::PB_Actve = true;
    g.world().keys().tap("space");
    g.runFrames(1);
    struct Expect {
        const char* shot;
        Vec3 at;
        float degrees;
    };
    // Each place is the cannon's (0, -4, 2) plus the muzzle's offset: Side45 leaves from (0 -
    // 0.25, -4 + 0.4) = (-0.25, -3.6). The side shots turn by 25 degrees whatever the numbers in
    // their names, and 335 is 360 - 25, the same turn the other way.
    const Expect expected[] = {
        {"Shot", {0, -3.5f, 2}, 0},      {"Side45", {-0.25f, -3.6f, 2}, 25}, {"Side315", {0.25f, -3.6f, 2}, 335},
        {"Quad0", {-0.45f, -3.7f, 2}, 0}, {"Quad1", {-0.15f, -3.7f, 2}, 0},   {"Quad2", {0.15f, -3.7f, 2}, 0},
        {"Quad3", {0.45f, -3.7f, 2}, 0},  {"Power", {0, -3.5f, 2}, 0},
    };
    for (const Expect& e : expected) {
        ASSERT_EQ(g.count(e.shot), 1) << e.shot;
        const SceneObject& shot = *g.made(e.shot)[0];
        EXPECT_NEAR(shot.position().x, e.at.x, 1e-5) << e.shot;
        EXPECT_NEAR(shot.position().y, e.at.y, 1e-5) << e.shot;
        EXPECT_EQ(shot.position().z, e.at.z) << e.shot;
        EXPECT_EQ(shot.rotation().z, e.degrees) << e.shot;
    }
}

TEST_F(Cannon, WhileReadyTheMarkersOfTheArmedWeaponsComeOn) {
    startStage();
    const char* const markers[] = {"Normal", "MF45", "MF315", "QF0", "QF1", "QF2", "QF3", "PB"};
    // Lists the markers that are on in the fixed order of `markers`, so ElementsAre can compare
    // both what is shown and what is not.
    const auto shown = [&] {
        std::vector<std::string> out;
        for (const char* m : markers)
            if (g.on(m)) out.push_back(m);
        return out;
    };
    EXPECT_THAT(shown(), ElementsAre("Normal")) << "a new cannon shows only the normal muzzle";
    Plyer_Contrl::MF_Actve = true;
    Plyer_Contrl::PB_Actve = true;
    g.runFrames(1);
    EXPECT_THAT(shown(), ElementsAre("Normal", "MF45", "MF315", "PB"));
    Plyer_Contrl::QF_Actve = true;
    g.runFrames(1);
    EXPECT_THAT(shown(), ElementsAre("Normal", "MF45", "MF315", "QF0", "QF1", "QF2", "QF3", "PB"));
    g.world().keys().tap("space");
    g.runFrames(1);
    EXPECT_THAT(shown(), ::testing::IsEmpty()) << "every muzzle fired";
    Plyer_Contrl::cnFre = true;
    g.runFrames(1);
    // All markers return except "PB": firing used up the power shot, while multi-fire and quad
    // fire are still armed.
    EXPECT_THAT(shown(), ElementsAre("Normal", "MF45", "MF315", "QF0", "QF1", "QF2", "QF3"));
}

// The flags are static and so outlive any one cannon. All are set to the wrong value before the
// stage starts, and the start has to put them right before the first frame can act on them: a
// leftover Lft or Rgt could move the cannon, a leftover Fire would release a shot.
TEST_F(Cannon, ANewCannonStartsWithNoWeaponAndItsWeaponMarkersOff) {
    Plyer_Contrl::cnFre = false;
    for (bool* f : {&Plyer_Contrl::SW_SH_Trigger, &Plyer_Contrl::SW_MF_Trigger, &Plyer_Contrl::SW_QF_Trigger,
                    &Plyer_Contrl::SW_UF_Trigger, &Plyer_Contrl::MF_Actve, &Plyer_Contrl::QF_Actve,
                    &Plyer_Contrl::UF_Actve, &Plyer_Contrl::PB_Actve})
        *f = true;
    Inv_CtrlButtns::Lft = Inv_CtrlButtns::Rgt = Inv_CtrlButtns::Fire = true;
    startStage();
    EXPECT_TRUE(Plyer_Contrl::cnFre);
    EXPECT_FALSE(Plyer_Contrl::SW_SH_Trigger || Plyer_Contrl::SW_MF_Trigger || Plyer_Contrl::SW_QF_Trigger ||
                 Plyer_Contrl::SW_UF_Trigger || Plyer_Contrl::MF_Actve || Plyer_Contrl::QF_Actve ||
                 Plyer_Contrl::UF_Actve || Plyer_Contrl::PB_Actve);
    EXPECT_FALSE(Inv_CtrlButtns::Lft || Inv_CtrlButtns::Rgt || Inv_CtrlButtns::Fire);
    EXPECT_EQ(x(), 0) << "nothing held";
    EXPECT_EQ(g.count("Shot"), 0) << "no press owed";
    EXPECT_EQ(g.callTimes("TnOffSW").size(), 0u);
}

TEST_F(Cannon, UnlimitedFireFiresEveryPressAtOnce) {
    startStage();
    Plyer_Contrl::UF_Actve = true;
    // No contact is reported between the presses, so each further shot depends on the readiness
    // that unlimited fire gives back within the firing frame. The marker staying on shows the
    // same.
    for (int press = 1; press <= 4; ++press) {
        g.world().keys().tap("space");
        g.runFrames(1);
        EXPECT_EQ(g.count("Shot"), press);
        EXPECT_TRUE(g.on("Normal"));
    }
}

// Adds pickups to the cannon's stage. A pickup raises two flags: the "Actve" one arms the weapon,
// and the "SW" trigger makes the next frame step schedule the switch-off, then drops.
class CannonWeapons : public Cannon {
protected:
    /// A pickup taken by a shot: the flags the hit rules raise.
    void takeMultiFire() { Plyer_Contrl::SW_MF_Trigger = Plyer_Contrl::MF_Actve = true; }
    void takeQuadFire() { Plyer_Contrl::SW_QF_Trigger = Plyer_Contrl::QF_Actve = true; }
    /// Presses space in one frame; true when something was fired.
    bool fires() {
        // Looks only at trace lines written from here on, and any created object counts, shot or
        // sound. Each call also runs one frame, so calling it in a loop moves the clock along.
        const size_t before = g.trace.lines.size();
        g.world().keys().tap("space");
        g.runFrames(1);
        for (size_t i = before; i < g.trace.lines.size(); ++i)
            if (g.trace.lines[i]["ev"] == "create") return true;
        return false;
    }
};

TEST_F(CannonWeapons, TimedWeaponsEndTwoAndAHalfSecondsAfterThePickupAndFireWaitsASecond) {
    startStage();
    takeMultiFire();
    Plyer_Contrl::SW_UF_Trigger = Plyer_Contrl::UF_Actve = true;
    g.runFrames(1);
    const double pickedAt = g.now();
    EXPECT_FALSE(Plyer_Contrl::SW_MF_Trigger || Plyer_Contrl::SW_UF_Trigger) << "taken by the frame step";
    // Stops one frame short of the switch-off, so that the single frame after it lands on 2.5 s
    // exactly. Sixty-fourths of a second are exact in binary, which lets the times be compared
    // without a tolerance.
    g.runSeconds(2.5 - kSixtyFourth);
    EXPECT_TRUE(Plyer_Contrl::MF_Actve);
    g.runFrames(1);
    EXPECT_DOUBLE_EQ(g.callTimes("TnOffSW").at(0) - pickedAt, 2.5);
    EXPECT_FALSE(Plyer_Contrl::MF_Actve || Plyer_Contrl::UF_Actve);
    EXPECT_FALSE(Plyer_Contrl::cnFre);
    EXPECT_FALSE(g.on("MF45") || g.on("MF315"));
    // The call that ends the cool-down runs after the frame steps of its frame.
    for (int i = 0; i < 64; ++i) ASSERT_FALSE(fires()) << "cool-down, frame " << i;
    EXPECT_TRUE(fires()) << "in the first frame after the second is up";
    EXPECT_EQ(g.count("Side45"), 0) << "a normal shot";
    EXPECT_DOUBLE_EQ(g.gap("TnOffSW", "AlowFreAftSW"), 1.0);
}

TEST_F(CannonWeapons, ALaterPickupEndsWithTheFirstSwitchOffAndItsOwnBlocksFireAgain) {
    startStage();
    takeMultiFire();
    g.runFrames(1);
    const double firstAt = g.now();
    g.runSeconds(2);
    takeQuadFire();
    g.runFrames(1);
    // The quad fire pickup was taken at 2 s + 1/64 after the first. Running 0.5 s less two frames
    // reaches 2.5 s - 1/64, the last frame before the first switch-off.
    g.runSeconds(0.5 - 2 * kSixtyFourth);
    EXPECT_TRUE(Plyer_Contrl::QF_Actve);
    g.runFrames(1);
    EXPECT_FALSE(Plyer_Contrl::MF_Actve || Plyer_Contrl::QF_Actve) << "both end at the first switch-off";
    EXPECT_DOUBLE_EQ(g.callTimes("TnOffSW").at(0) - firstAt, 2.5);
    g.runSeconds(1);
    EXPECT_TRUE(Plyer_Contrl::cnFre);
    // The clock stands at 3.5 s after the first pickup, with the first cool-down just over. The
    // second switch-off is due at 2 + 1/64 + 2.5 = 4.5 s + 1/64, which this run reaches exactly.
    g.runSeconds(1 + kSixtyFourth);
    EXPECT_FALSE(Plyer_Contrl::cnFre) << "the second switch-off, 2.5 s after its own pickup";
    EXPECT_THAT(g.callTimes("TnOffSW"), ::testing::SizeIs(2));
    EXPECT_FALSE(fires());
    g.runSeconds(1);
    EXPECT_TRUE(fires());
}

// The switch-off disarms the power shot too, although that has no time limit of its own, yet
// leaves its marker on. The marker therefore does not prove that a power shot is armed; the firing
// at the end releases a normal one.
TEST_F(CannonWeapons, APowerShotArmedBeforeAMultiFirePickupIsDisarmedByItsSwitchOffButItsMarkerStays) {
    startStage();
    Plyer_Contrl::PB_Actve = true;
    g.runFrames(1);
    EXPECT_TRUE(g.on("PB"));
    takeMultiFire();
    g.runFrames(1);
    g.runSeconds(2.5);
    EXPECT_FALSE(Plyer_Contrl::PB_Actve);
    EXPECT_TRUE(g.on("PB"));
    g.runSeconds(1);
    ASSERT_TRUE(fires());
    EXPECT_EQ(g.count("Power"), 0);
    EXPECT_EQ(g.count("Shot"), 1);
    EXPECT_TRUE(g.on("PB")) << "until the next power shot is fired or a new cannon comes";
}

// The cool-down is held by nothing but Plyer_Contrl::cnFre being false, so whatever raises that
// flag ends the wait early, here right after the switch-off instead of a second later.
TEST_F(CannonWeapons, AShotContactDuringTheCoolDownMakesTheCannonReadyAtOnce) {
    startStage();
    takeQuadFire();
    g.runFrames(1);
    g.runSeconds(2.5);
    ASSERT_FALSE(Plyer_Contrl::cnFre);
    Plyer_Contrl::cnFre = true;  // a shot still in the air makes its first contact
    EXPECT_TRUE(fires());
}

}  // namespace
}  // namespace hop::test
