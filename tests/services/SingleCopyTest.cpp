// The service objects come with the loading scene and live through every scene change; loading
// that scene again keeps the first copy of each and removes the fresh one before any of its
// behaviours wake, so nothing starts twice.

#include "tests/services/ServicesFixture.h"

#include "services/MyInterstitAds.h"
#include "services/Nw_Googldrbrd.h"

namespace hop::test {
namespace {

using ::testing::ElementsAre;

constexpr const char* kLoadingScene = R"([
    {"name": "Ads", "tag": "MyAdObj", "components": [{"type": "SingleCopy"}, {"type": "MyAdInit"}, {"type": "MyInterstitAds"}]},
    {"name": "Board", "tag": "MyLBObj", "components": [{"type": "SingleCopy"}, {"type": "Nw_Googldrbrd"}]}
])";

TEST(SingleCopy, LoadingTheSceneOfTheServiceObjectsAgainKeepsTheFirstCopyOfEach) {
    ServicesGame sg;
    sg.scene("Loading", kLoadingScene);
    sg.scene("Title", "[]");
    World& world = sg.start("Loading");
    sg.runFrames(8);  // signed in
    SceneObject* ads = world.findFirstByTag("MyAdObj");
    SceneObject* board = world.findFirstByTag("MyLBObj");
    ASSERT_TRUE(ads && board);

    for (const char* scene : {"Title", "Loading", "Title", "Loading"}) {
        world.loadScene(scene);
        sg.runFrames(8);
        ASSERT_EQ(world.sceneName(), scene);
        EXPECT_THAT(world.findAllByTag("MyAdObj"), ElementsAre(ads)) << "in " << scene;
        EXPECT_THAT(world.findAllByTag("MyLBObj"), ElementsAre(board)) << "in " << scene;
    }
    EXPECT_TRUE(board->get<Nw_Googldrbrd>()->isConncted) << "the first copy keeps its sign-in";
    EXPECT_THAT(ServicesGame::ops(sg.gameServices->calls), ElementsAre("setDebugLogging", "activate", "authenticate"));
    EXPECT_EQ(ServicesGame::count(sg.ads->calls, "initialize"), 1);
    EXPECT_EQ(ServicesGame::count(sg.ads->calls, "load"), 1) << "one advert is loaded per run";
    EXPECT_EQ(std::count(sg.logLines().begin(), sg.logLines().end(), "Loading Ad: Interstitial_Android"), 1);
    EXPECT_EQ(sg.events("destroy").size(), 4u) << "the two fresh copies of each reload";
}

TEST(SingleCopy, AnObjectThatIsNotKeptAcrossScenesDoesNotCount) {
    // Two objects of one tag in one scene: neither is kept yet, so both stay.
    ServicesGame sg;
    sg.scene("Stage", R"([
        {"name": "First", "tag": "Solo", "components": [{"type": "SingleCopy"}]},
        {"name": "Second", "tag": "Solo", "components": [{"type": "SingleCopy"}]}
    ])");
    World& world = sg.start("Stage");
    sg.runFrames(2);
    EXPECT_EQ(world.findAllByTag("Solo").size(), 2u);
}

}  // namespace
}  // namespace hop::test
