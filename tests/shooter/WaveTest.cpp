// The alien wave through the real frame loop: the fly-in, the march and its speed, turns and
// steps down, the reset markers' left/right asymmetry through real contacts, the count's
// speed levels, the stage clear, the march notes, the sprite flips, the aliens' fire, and the
// contacts that halt play.

#include "tests/shooter/ShooterFixtures.h"

#include "shooter/AlnWveMan.h"
#include "shooter/Inv_AppManager.h"

#include <array>
#include <cmath>

namespace hop::test {
namespace {

using ::testing::ElementsAre;

/// One alien of the wave, at (x, y) in the wave, with extra components after its own.
std::string alien(const std::string& name, const std::string& tag, float x, float y, const std::string& extra = "") {
    // The components array is left open after AlienAnimate so that `extra` can follow as further
    // components of the same alien. An empty `extra` adds no comma, since a trailing one would
    // break the JSON.
    return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(], "components": [{"type": "Sprite", "sprite": "Frame0"},
            {"type": "AlienAnimate", "st_Img": "Frame0", "Al_Img": "Frame1", "prf_AlnFre": "AlienShot"})" +
           (extra.empty() ? "" : ", " + extra) + "]}";
}

/// `count` aliens in one row, the kinds taking turns.
std::string alienRow(int count) {
    // Aliens stand 0.5 apart from the wave's own x rightwards, without colliders, so a long row
    // may reach past the bounds and still touch nothing. Names run on while tags repeat: the
    // fourth alien is named Alien3 but tagged Alien0.
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i) out += ",\n";
        out += alien("Alien" + std::to_string(i), "Alien" + std::to_string(i % 3), 0.5f * i, 0);
    }
    return out;
}

// Settings for writeWave, with defaults that keep a test quiet: the wave starts on its fly-in
// marker, so the fly-in shifts nothing, and no level takes over. The tests fill this in with
// designated initialisers, which must follow the order of declaration, so moving a field breaks
// them.
struct WaveOptions {
    float spd = 1;
    float freSpd = 1;
    // A level applies when the count is at or below its threshold, and a count cannot fall below
    // 0.
    std::array<int, 5> chk{-1, -1, -1, -1, -1};  // never reached
    std::array<float, 5> spds{10, 20, 30, 40, 50};
    std::array<float, 5> freSpds{1.5f, 2.5f, 3.5f, 4.5f, 5.5f};
    Vec3 at{0, 3};     // where the wave object starts
    Vec3 flyTo{0, 3};  // the fly-in marker
    std::string aliens = alienRow(3);
    std::string more{};  // further scene objects
};

/// A wave between bounds 10 units apart (x -5 to 5) and 12 apart (y -6 to 6, so a step down
/// is 0.3), with its sounds and the alien shot template.
void writeWave(const ShooterGame& g, const WaveOptions& o = {}) {
    g.sprites({"Frame0", "Frame1"});
    for (const char* t : {"Entry", "Note0", "Note1"}) g.templ(t, std::string(R"({"name": ")") + t + R"("})");
    // With a mass of 0.001 and no gravity, a shot's velocity comes from the firing force alone,
    // which is what lets the fire test work out the speeds it allows.
    g.templ("AlienShot", R"({"name": "AlienShot", "tag": "AlnFre", "components": [
        {"type": "Body", "mass": 0.001, "gravityScale": 0}]})");
    const auto num = [](float v) { return std::to_string(v); };
    // The z of a position is dropped, as the scene data gives x and y only.
    const auto vec = [&](Vec3 v) { return "[" + num(v.x) + ", " + num(v.y) + "]"; };
    std::string settings = R"("spd": )" + num(o.spd) + R"(, "freSpd": )" + num(o.freSpd) +
                           R"(, "fstWvePos": "FlyTo", "l_Bnd": "LB", "r_Bnd": "RB", "t_Bnd": "TB", "b_Bnd": "BB",
                           "SFX_WveEnt": "Entry", "SFX_AlnWve0": "Note0", "SFX_AlnWve1": "Note1")";
    // The setting names count from 1 and the arrays from 0, so chk[0], spds[0] and freSpds[0]
    // together make up level 1.
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        settings += R"(, "Chk_)" + n + R"(": )" + std::to_string(o.chk[i]) + R"(, "spd_)" + n + R"(": )" +
                    num(o.spds[i]) + R"(, "freSpd_)" + n + R"(": )" + num(o.freSpds[i]);
    }
    // The aliens go in as children, so their positions are relative to the wave. The objects in
    // `more` stand beside the wave at the top level, in world coordinates, and do not move with
    // it.
    g.scene("Wave", R"([
        {"name": "FlyTo", "position": )" + vec(o.flyTo) + R"(},
        {"name": "LB", "position": [-5, 0]}, {"name": "RB", "position": [5, 0]},
        {"name": "TB", "position": [0, 6]}, {"name": "BB", "position": [0, -6]},
        {"name": "Wave", "position": )" + vec(o.at) + R"(, "components": [{"type": "AlnWveMan", )" + settings + R"(}],
         "children": [)" + o.aliens + R"(]})" +
                        (o.more.empty() ? "" : ",\n" + o.more) + "]");
}

/// Destroys an alien as a player's shot does, asking for the recount.
void kill(ShooterGame& g, const std::string& name) {
    // The flag only asks for the recount, which comes 0.1 s after the frame that sees it. A caller
    // has to run the loop that far before AlnCnt and the levels change.
    g.world().destroy(g.find(name));
    AlnWveMan::cntAlNow = true;
}

// The wave's speed, count and flags are static members, so the tests read and set them through the
// class, while wave() looks up the scene object for its position.
class Wave : public ShooterTest {
protected:
    SceneObject& wave() { return g.find("Wave"); }
};

TEST_F(Wave, FliesIntoPlaceBetweenTwoAndThreeSecondsWithItsEntrySoundAndStandsUntilPlay) {
    writeWave(g, {.spd = 2, .freSpd = 0.75f, .at = {0, 10}, .flyTo = {1, 3}});
    g.start("Wave");
    g.runFrames(1);
    // The start step runs within the first frame, so the wave's delays are measured from the end
    // of that frame and not from g.start.
    const double startedAt = g.now();
    EXPECT_EQ(AlnWveMan::St_WveSpd, 2);
    EXPECT_EQ(AlnWveMan::St_FreSped, 0.75f);
    EXPECT_EQ(AlnWveMan::AlnCnt, 3);
    // Stops one frame short of 2 s, so that the next frame alone must bring the entry sound.
    g.runSeconds(2 - kSixtyFourth);
    EXPECT_EQ(wave().position(), (Vec3{0, 10, 0}));
    EXPECT_EQ(g.count("Entry"), 0);
    g.runFrames(1);
    EXPECT_EQ(g.count("Entry"), 1);
    EXPECT_DOUBLE_EQ(g.callTimes("WveEnterSFX").at(0) - startedAt, 2.0);
    // Half of the one-second flight from (0, 10) to (1, 3), which puts the wave at (0.5, 6.5).
    g.runSeconds(0.5);
    EXPECT_NEAR(wave().position().x, 0.5, 1e-3) << "halfway, linearly";
    EXPECT_NEAR(wave().position().y, 6.5, 1e-3);
    g.runSeconds(0.5);
    EXPECT_EQ(wave().position(), (Vec3{1, 3, 0}));
    g.runSeconds(2);
    EXPECT_EQ(wave().position(), (Vec3{1, 3, 0})) << "no march without play";
}

TEST_F(Wave, MarchesTheBoundsDistanceIn240SecondsAtSpeedOneWhilePlayRuns) {
    for (float speed : {1.0f, 2.5f}) {
        ShooterGame sg;
        writeWave(sg, {.spd = speed});
        sg.start("Wave");
        sg.runSeconds(3.5);  // the fly-in is over
        Inv_AppManager::inPly = true;
        // The wave stands at x = 0 when play begins, so its x is the distance marched: 10 / 240 *
        // 4, about 0.167, at speed 1 and about 0.417 at speed 2.5.
        sg.runSeconds(4);
        // Ten units in 240 / speed seconds.
        EXPECT_NEAR(sg.find("Wave").position().x, 10.0 / 240 * speed * 4, 1e-4) << "speed " << speed;
        Inv_AppManager::inPly = false;
        const float x = sg.find("Wave").position().x;
        sg.runSeconds(1);
        EXPECT_EQ(sg.find("Wave").position().x, x) << "it stands when play halts";
    }
}

TEST_F(Wave, ATurnHoldsTheMarchHalfASecondStepsDownMeanwhileAndThenMarchesBack) {
    // The 10 units between the bounds take 240 / 24 = 10 s.
    writeWave(g, {.spd = 24});  // one unit a second
    g.start("Wave");
    g.runSeconds(3.5);
    Inv_AppManager::inPly = true;
    g.runSeconds(1);
    ASSERT_NEAR(wave().position().x, 1, 1e-4);
    // Set by hand in place of a marker contact. The next frame takes the request, clears the flag
    // and raises isMveDn for as long as the turn lasts.
    AlnWveMan::cgeDirec = true;
    g.runFrames(1);
    const double turnedAt = g.now();
    const Vec3 turnedFrom = wave().position();
    EXPECT_FALSE(AlnWveMan::cgeDirec);
    EXPECT_TRUE(AlnWveMan::isMveDn);
    g.runSeconds(0.1875);  // 0.2 s after the turn, less a frame
    EXPECT_EQ(wave().position(), turnedFrom);
    // Nearly 0.3 s after the turn the step down is under way, so y must lie strictly between the
    // old row and the full drop of 0.3.
    g.runSeconds(0.1);
    EXPECT_LT(wave().position().y, turnedFrom.y);
    EXPECT_GT(wave().position().y, turnedFrom.y - 0.3f);
    g.runSeconds(0.125);  // 0.4125 s
    EXPECT_NEAR(wave().position().y, turnedFrom.y - 0.3f, 1e-5) << "one fortieth of the bounds' height";
    EXPECT_EQ(wave().position().x, turnedFrom.x) << "no march while turning";
    g.runSeconds(0.125);  // past 0.5 s
    EXPECT_FALSE(AlnWveMan::isMveDn);
    EXPECT_DOUBLE_EQ(g.callTimes("rstMvement").at(0) - turnedAt, 0.5);
    EXPECT_LT(wave().position().x, turnedFrom.x) << "marching the other way";
}

TEST_F(Wave, TheLeftMarkerTurnsTheWaveEvenDuringATurnAndTheRightOneOnlyWhenItIsNot) {
    struct Case {
        const char* marker;
        bool turning;  // the wave is already turning when its aliens touch the marker
        int turns;     // turns that follow
    };
    const Case cases[] = {
        {"L_HorizReset", false, 1}, {"L_HorizReset", true, 1},
        {"R_HorizReset", false, 1}, {"R_HorizReset", true, 0},
    };
    // A column of two aliens, both of which touch the tall marker in the same step: the wave
    // turns once all the same.
    const std::string trigger = R"({"type": "Collider", "size": [0.4, 0.4], "trigger": true})";
    for (const Case& c : cases) {
        ShooterGame sg(kFrame);
        // With the wave at (3, 3) the aliens stand at y 3 and 3.5, and the marker, 4 tall and
        // centred on y 3, spans 1 to 5, so both overlap it at once.
        writeWave(sg, {.aliens = alien("Top", "Alien0", 0, 0.5f, trigger) + ",\n" + alien("Bottom", "Alien1", 0, 0, trigger),
                       .more = std::string(R"({"name": "Marker", "tag": ")") + c.marker +
                               R"(", "position": [3, 3], "components": [{"type": "Collider", "size": [0.2, 4]}]})"});
        sg.start("Wave");
        sg.runFrames(1);
        AlnWveMan::isMveDn = c.turning;
        // The whole case ends before the fly-in would begin at 2 s, and play is not running, so
        // nothing but a turn can change the wave's y afterwards.
        sg.find("Wave").setPosition({3, 3});  // onto the marker
        sg.runFrames(1);
        const std::string what = std::string(c.marker) + (c.turning ? " while turning" : "");
        // Both contacts must have happened, or a single turn would prove nothing about two aliens
        // touching together.
        ASSERT_EQ(sg.events("contact").size(), 2u) << what;
        sg.runSeconds(1);
        // Each turn ends in one rstMvement call half a second after it began, so the calls seen
        // within this second count the turns.
        EXPECT_EQ(sg.callTimes("rstMvement").size(), static_cast<size_t>(c.turns)) << what;
        EXPECT_NEAR(sg.find("Wave").position().y, 3 - 0.3f * c.turns, 1e-5) << what;
    }
}

TEST_F(Wave, OneCountAppliesEveryLevelItsCountHasReachedInOrderAndTheLastWins) {
    struct Case {
        int aliens;
        float speed, shotDelay;
    };
    // Thresholds falling from 40 to 5.
    const Case cases[] = {
        {45, 1, 1}, {40, 10, 1.5f}, {25, 20, 2.5f}, {15, 30, 3.5f}, {10, 40, 4.5f}, {3, 50, 5.5f},
    };
    for (const Case& c : cases) {
        ShooterGame sg;
        // With 25 aliens the thresholds 40 and 30 are both reached, and level 2, applied last,
        // leaves speed 20 and delay 2.5. Counts of 40 and 10 equal a threshold and show that
        // equality is enough; 45 reaches none and keeps the starting values.
        writeWave(sg, {.chk = {40, 30, 20, 10, 5}, .aliens = alienRow(c.aliens)});
        sg.start("Wave");
        sg.runFrames(1);
        EXPECT_EQ(AlnWveMan::AlnCnt, c.aliens);
        EXPECT_EQ(AlnWveMan::St_WveSpd, c.speed) << c.aliens << " aliens";
        EXPECT_EQ(AlnWveMan::St_FreSped, c.shotDelay) << c.aliens << " aliens";
        EXPECT_FALSE(Inv_AppManager::STA_StgClr);
    }
}

TEST_F(Wave, KillingAliensOneByOneAppliesEachLevelAtTheFirstCountAtOrBelowItAndNeverAgain) {
    // Thresholds in no order: 7 reaches levels 2 and 4 together, 6 then reaches level 1,
    // which takes over although levels 2 and 4 stay reached.
    writeWave(g, {.chk = {6, 7, 3, 7, 0}, .aliens = alienRow(8)});
    g.start("Wave");
    g.runFrames(1);
    ASSERT_EQ(AlnWveMan::St_WveSpd, 1);
    std::vector<float> speeds;
    // Killing from the highest number down leaves exactly i aliens after each pass.
    for (int i = 7; i >= 0; --i) {
        kill(g, "Alien" + std::to_string(i));
        // Longer than the 0.1 s recount delay, so each kill gets a recount of its own before the
        // next one.
        g.runSeconds(0.25);
        speeds.push_back(AlnWveMan::St_WveSpd);
    }
    // At 7 left, levels 2 and 4 apply and 4 wins with 40; at 6, level 1 sets 10, which holds
    // through 5 and 4; at 3, level 3 sets 30, which holds down to 1; at 0, level 5 sets 50.
    EXPECT_THAT(speeds, ElementsAre(40, 10, 10, 10, 30, 30, 30, 50));
    EXPECT_EQ(g.callTimes("CntWav").size(), 8u);
}

TEST_F(Wave, TheLastAlienGoneTheCountATenthOfASecondLaterReportsTheClearAndTheMarchFallsSilent) {
    writeWave(g, {.spd = 4, .aliens = alienRow(2)});
    g.start("Wave");
    Inv_AppManager::inPly = true;
    g.runFrames(1);
    kill(g, "Alien0");
    kill(g, "Alien1");  // two kills in one frame: one recount
    // This frame sees the request and starts the recount's delay, so killedAt is taken at its end.
    g.runFrames(1);
    const double killedAt = g.now();
    g.runFrames(6);  // 0.094 s
    EXPECT_FALSE(Inv_AppManager::STA_StgClr);
    EXPECT_EQ(AlnWveMan::AlnCnt, 2);
    // The seventh frame ends about 0.109 s after the kills, the first to pass 0.1 s.
    g.runFrames(1);
    EXPECT_TRUE(Inv_AppManager::STA_StgClr);
    EXPECT_EQ(AlnWveMan::AlnCnt, 0);
    EXPECT_NEAR(g.callTimes("CntWav").back() - killedAt, 0.1, kSixtyFourth);
    EXPECT_EQ(g.callTimes("CntWav").size(), 1u) << "one recount for the two kills of one frame";
    const int notes = g.count("Note0") + g.count("Note1");
    // At speed 4 a note would be due every 5 s, so a march that went on would sound several times
    // in this span.
    g.runSeconds(30);
    EXPECT_EQ(g.count("Note0") + g.count("Note1"), notes) << "no march sound without aliens";
}

TEST_F(Wave, TheMarchNotesAlternateEveryTwentyOverTheSpeedSecondsOfRunningPlay) {
    writeWave(g, {.spd = 4});
    g.start("Wave");
    // Longer than one note interval of 20 / 4 = 5 s. If the timer ran without play, the first note
    // would come earlier than 5 s after play begins.
    g.runSeconds(6);
    EXPECT_EQ(g.count("Note0"), 0) << "no notes before play";
    Inv_AppManager::inPly = true;
    const double playFrom = g.now();
    g.runSeconds(16);
    std::vector<std::pair<std::string, double>> notes;
    for (const Json& line : g.events("create"))
        if (line["template"] == "Note0" || line["template"] == "Note1")
            notes.emplace_back(line["template"], line["t"].get<double>() - playFrom);
    ASSERT_EQ(notes.size(), 3u);
    // Exact comparison works because the frame step, a sixty-fourth of a second, and its multiples
    // are exact in binary.
    EXPECT_EQ(notes[0], (std::pair<std::string, double>{"Note0", 5.0}));
    EXPECT_EQ(notes[1], (std::pair<std::string, double>{"Note1", 10.0}));
    EXPECT_EQ(notes[2], (std::pair<std::string, double>{"Note0", 15.0}));
}

TEST_F(Wave, AliensFlipEveryTenOverTheSpeedSecondsWithOrWithoutPlayAndTitleAliensEverySecond) {
    g.sprites({"Frame0", "Frame1"});
    writeWave(g, {.spd = 4, .aliens = alien("Alien", "Alien0", 0, 0),
                  .more = R"({"name": "Title", "components": [{"type": "Sprite", "sprite": "Frame0"},
                     {"type": "AlienAnimate", "st_Img": "Frame0", "Al_Img": "Frame1", "isTitAln": true}]})"});
    g.start("Wave");
    const double t0 = g.now();  // the timers count from the first frame's step on
    g.runFrames(1);
    EXPECT_EQ(g.find("Alien").get<Sprite>()->color, (Color{1, 0.92156863f, 0.015686275f, 1})) << "tinted yellow";
    std::vector<std::pair<std::string, double>> flips;
    g.runSeconds(6);
    for (const Json& line : g.events("sprite")) flips.emplace_back(line["name"], line["t"].get<double>());
    std::vector<double> alienFlips, titleFlips;
    // Only two objects here flip, so any name other than "Alien" is the title alien.
    for (const auto& [name, t] : flips) (name == "Alien" ? alienFlips : titleFlips).push_back(t - t0);
    EXPECT_THAT(alienFlips, ElementsAre(2.5, 5.0));
    EXPECT_THAT(titleFlips, ElementsAre(1, 2, 3, 4, 5, 6));
    // Two flips, at 10 / 4 = 2.5 s and at 5 s, bring the alien back to the frame it began with.
    EXPECT_EQ(g.find("Alien").get<Sprite>()->sprite.name, "Frame0");
    EXPECT_EQ(g.count("AlienShot"), 0) << "nobody fires without play";
}

TEST_F(Wave, AnAlienFiresDownItsOwnAxisAfterADelayDrawnAnewFromZeroToTheShotDelayInForce) {
    writeWave(g, {.freSpd = 0.5f, .aliens = alien("Upright", "Alien0", -1, 0) + ",\n" +
                                            R"({"name": "Upside", "tag": "Alien1", "position": [1, 0], "rotation": 180,
                                               "components": [{"type": "AlienAnimate", "prf_AlnFre": "AlienShot"}]})"});
    g.start("Wave");
    Inv_AppManager::inPly = true;
    g.runFrames(1);
    // The first delay is 0 until drawn at 3.5 s: both fire in the first frame of play.
    ASSERT_EQ(g.count("AlienShot"), 2);
    // The checks below rely on the order of creation: first[0] is the upright alien's shot and
    // first[1] the upside-down one's.
    const std::vector<SceneObject*> first = g.made("AlienShot");
    const Vec3 alienAt = g.find("Upright").position();
    EXPECT_EQ(first[0]->position(), (Vec3{alienAt.x, alienAt.y - 0.25f, alienAt.z})) << "a quarter below the alien";
    // The force given at creation shows as velocity only after another frame.
    g.runFrames(1);
    for (SceneObject* shot : first) {
        const Vec2 v = shot->get<Body>()->velocity();
        const float speed = std::abs(v.y);
        // A force of 0.003 to 0.009 for one step of 1/60 s on a mass of 0.001.
        EXPECT_GE(speed, 0.003f / 60 / 0.001f - 1e-4f);
        EXPECT_LE(speed, 0.009f / 60 / 0.001f + 1e-4f);
        EXPECT_NEAR(v.x, 0, 1e-5);
    }
    EXPECT_LT(first[0]->get<Body>()->velocity().y, 0) << "the upright alien fires down";
    EXPECT_GT(first[1]->get<Body>()->velocity().y, 0) << "the upside-down one fires along its own down";

    // At speed 1 the wave marches less than 0.9 units in all this time, so the upright alien,
    // which began at x = -1, stays left of 0 and the sign of x tells whose shot it is.
    g.runSeconds(20);
    std::vector<double> times;
    for (const Json& line : g.creations("AlienShot"))
        if (line["x"].get<double>() < 0) times.push_back(line["t"].get<double>());  // the upright alien's
    // Gaps of at most 0.5 s and a frame give at least 38 shots in 20 s, so 30 leaves room.
    ASSERT_GT(times.size(), 30u);
    double longest = 0;
    for (size_t i = 1; i < times.size(); ++i) {
        // A shot can leave only on a frame, so a drawn delay may overrun by up to one frame.
        EXPECT_LE(times[i] - times[i - 1], 0.5 + kSixtyFourth + 1e-9) << "shot " << i;
        longest = std::max(longest, times[i] - times[i - 1]);
    }
    EXPECT_GT(longest, 0.4) << "the delays spread over the whole range";
}

TEST_F(Wave, ADelayOfZeroFiresInEveryFrameOfRunningPlayAndNoneWhilePlayIsHalted) {
    writeWave(g, {.freSpd = 0, .aliens = alien("Alien", "Alien2", 0, 0)});
    g.start("Wave");
    // Past the 3.5 s at which the first delay is drawn, so the zero tested is one drawn from the
    // range 0 to 0 and not the initial value.
    g.runSeconds(4);
    EXPECT_EQ(g.count("AlienShot"), 0);
    Inv_AppManager::inPly = true;
    g.runFrames(5);
    EXPECT_EQ(g.count("AlienShot"), 5);
    Inv_AppManager::inPly = false;
    g.runFrames(5);
    EXPECT_EQ(g.count("AlienShot"), 5);
}

TEST_F(Wave, AnAlienReachingABaseOrTheCannonHaltsPlay) {
    struct Case {
        const char* what;
        std::string alienParts;  // the alien's own colliders and body
        std::string target;
    };
    const Case cases[] = {
        {"its trigger touches a base", R"({"type": "Collider", "size": [0.4, 0.4], "trigger": true})",
         R"({"name": "Target", "tag": "Bse", "position": [1.4, 3], "components": [{"type": "Collider", "size": [0.4, 0.4]}]})"},
        {"its body collides with the cannon",
         R"({"type": "Body", "kind": "kinematic"}, {"type": "Collider", "size": [0.4, 0.4]})",
         R"({"name": "Target", "tag": "Player", "position": [1.4, 3], "components": [{"type": "Collider", "size": [0.4, 0.4]}]})"},
        {"its trigger touches the cannon (no halt)", R"({"type": "Collider", "size": [0.4, 0.4], "trigger": true})",
         R"({"name": "Target", "tag": "Player", "position": [1.4, 3], "components": [{"type": "Collider", "size": [0.4, 0.4]}]})"},
    };
    for (const Case& c : cases) {
        ShooterGame sg(kFrame);
        writeWave(sg, {.spd = 24, .aliens = alien("Alien", "Alien0", 0, 0, c.alienParts), .more = c.target});
        sg.start("Wave");
        sg.runSeconds(3.5);  // the fly-in is over
        Inv_AppManager::inPly = true;
        // The alien's right edge starts at x = 0.2 and the target's left edge is at 1.2, one unit
        // away; the extra half second leaves room for the contact to be handled.
        sg.runSeconds(1.5);  // one unit a second: the alien reaches the target after 1 s
        // The expectation is read from the case's description, so the words "no halt" there are
        // part of the test and must stay when it is reworded.
        const bool halts = std::string(c.what).find("no halt") == std::string::npos;
        // Checked for the case without a halt too, where it shows that play went on in spite of a
        // contact and not for want of one.
        EXPECT_EQ(sg.events("contact").size(), 1u) << c.what;
        EXPECT_EQ(Inv_AppManager::inPly, !halts) << c.what;
        if (halts) {
            const float x = sg.find("Wave").position().x;
            sg.runSeconds(1);
            EXPECT_EQ(sg.find("Wave").position().x, x) << c.what << ": the wave stands";
        }
    }
}

}  // namespace
}  // namespace hop::test
