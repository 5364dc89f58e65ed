// What the shipped stages show against the state they show it for: the spare-life icons for
// the lives there are, from the first drawn frame on, and score texts that say what they pay.

#include "tests/crossing/ShippedStages.h"

#include "crossing/AppManager.h"
#include "crossing/FroggyControl.h"
#include "crossing/TxtFlying.h"
#include "platform/Components.h"
#include "platform/Find.h"
#include "platform/SceneObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace hop::test {
namespace {

struct LivesCase {
    const char* stage;
    int livesIn;  // carried in from the stage before (0: the stage started on its own)
    std::vector<std::string> icons;
    bool gameOver;
};

void PrintTo(const LivesCase& c, std::ostream* os) { *os << c.stage << " entered with " << c.livesIn << " lives"; }

class SpareLifeIcons : public ::testing::TestWithParam<LivesCase> {};

// Lives left, the frog in play included: one icon fewer than that, filled from Life0. A later
// stage started on its own has no lives and opens on the game-over display with no icons.
TEST_P(SpareLifeIcons, ShowTheLivesThereAreFromTheFirstFrame) {
    const LivesCase& c = GetParam();
    const auto game = shippedScene(c.stage, c.livesIn);
    auto shown = [&] {
        std::vector<std::string> out;
        for (const char* n : {"Life0", "Life1", "Life2"}) out.push_back(game->on(n) ? "on" : "off");
        return out;
    };
    game->runFrames(1);  // the first frame drawn
    EXPECT_EQ(shown(), c.icons);
    EXPECT_EQ(game->on("GameOverDisplay"), c.gameOver);
    game->runSeconds(3);  // the first frog has come, or the game is over
    EXPECT_EQ(shown(), c.icons);
    EXPECT_EQ(game->world().findFirstByTag("Player") != nullptr, !c.gameOver);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, SpareLifeIcons,
    ::testing::Values(LivesCase{"Crossing1", 0, {"on", "on", "on"}, false},
                      LivesCase{"Crossing2", 0, {"off", "off", "off"}, true},
                      LivesCase{"Crossing2", 1, {"off", "off", "off"}, false},
                      LivesCase{"Crossing2", 2, {"on", "off", "off"}, false},
                      LivesCase{"Crossing2", 3, {"on", "on", "off"}, false},
                      LivesCase{"Crossing2", 4, {"on", "on", "on"}, false},
                      LivesCase{"Crossing3", 0, {"off", "off", "off"}, true},
                      LivesCase{"Crossing3", 2, {"on", "off", "off"}, false}),
    [](const ::testing::TestParamInfo<LivesCase>& info) {
        return std::string(info.param.stage) + "With" + std::to_string(info.param.livesIn) + "Lives";
    });

// Every score text the frog makes reads "+" and the points it pays when it arrives.
TEST(ScoreTexts, EachShowsThePointsItPays) {
    const auto game = shippedScene("Crossing1");
    game->runSeconds(2.5);
    SceneObject* frog = game->world().findFirstByTag("Player");
    ASSERT_NE(frog, nullptr);
    const FroggyControl& rules = *frog->get<FroggyControl>();
    const TemplateRef* texts[] = {&rules.TEXT_10,     &rules.TEXT_25,     &rules.BNS_TEXT_10, &rules.BNS_TEXT_20,
                                  &rules.BNS_TEXT_30, &rules.BNS_TEXT_40, &rules.BNS_TEXT_50};
    for (const TemplateRef* ref : texts) {
        SCOPED_TRACE(ref->name);
        SceneObject* made = game->world().create(*ref, {0, 0, 81});
        ASSERT_NE(made, nullptr);
        const Text* label = findComponent<Text>(made);
        const TxtFlying* pays = findComponent<TxtFlying>(made);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(pays, nullptr);
        EXPECT_TRUE(pays->hitScore);
        EXPECT_EQ(label->text, "+" + std::to_string(pays->howMuchScore));
    }
}

}  // namespace
}  // namespace hop::test
