// Scene and template files are checked in full: every broken file fails with a message that
// names the file, the object and the key, and nothing of a broken scene stays in play.

#include "tests/engine/Probe.h"
#include "tests/support/SceneFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace hop::test {
namespace {

using ::testing::HasSubstr;

struct BrokenCase {
    const char* what;
    std::map<std::string, std::string> files;  // relative path -> text
    std::vector<std::string> messageHas;
};

std::string sceneFile(const std::string& objects) { return R"({"scene": "S", "objects": )" + objects + "}"; }

const BrokenCase kBroken[] = {
    {"broken JSON names the line",
     {{"scenes/S.json", "{\"scene\": \"S\",\n \"objects\": [\n  {\"name\": \"A\",}\n]}"}},
     {"S.json:3:", "broken JSON"}},
    {"unknown behaviour",
     {{"scenes/S.json", sceneFile(R"([{"name": "Frog", "components": [{"type": "FrogControl"}]}])")}},
     {"S.json", "object 'Frog'", "key 'components[0].type'", "FrogControl"}},
    {"unknown setting",
     {{"scenes/S.json", sceneFile(R"([{"name": "A", "components": [{"type": "Probe", "speed": 3}]}])")}},
     {"S.json", "object 'A'", "key 'Probe.speed'", "unknown setting"}},
    {"text where a whole number belongs",
     {{"scenes/S.json", sceneFile(R"([{"name": "A", "components": [{"type": "Probe", "value": "3"}]}])")}},
     {"object 'A'", "key 'Probe.value'", "expected a whole number"}},
    {"fraction where a whole number belongs",
     {{"scenes/S.json", sceneFile(R"([{"name": "A", "components": [{"type": "Probe", "value": 1.5}]}])")}},
     {"key 'Probe.value'", "expected a whole number"}},
    {"number where a boolean belongs",
     {{"scenes/S.json", sceneFile(R"([{"name": "A", "components": [{"type": "Collider", "trigger": 1}]}])")}},
     {"key 'Collider.trigger'", "expected true or false"}},
    {"unknown choice",
     {{"scenes/S.json", sceneFile(R"([{"name": "A", "components": [{"type": "Body", "kind": "floating"}]}])")}},
     {"key 'Body.kind'", "one of dynamic, kinematic, static"}},
    {"unknown template",
     {{"scenes/S.json", sceneFile(R"([{"name": "A", "components": [{"type": "Probe", "spawn": "Ghost"}]}])")}},
     {"key 'Probe.spawn'", "no template named 'Ghost'"}},
    {"unknown object",
     {{"scenes/S.json", sceneFile(R"([{"name": "A", "components": [{"type": "Probe", "other": "Nobody"}]}])")}},
     {"key 'Probe.other'", "no object named 'Nobody'"}},
    {"ambiguous object",
     {{"scenes/S.json", sceneFile(R"([{"name": "A", "components": [{"type": "Probe", "other": "B"}]},
                                      {"name": "B"}, {"name": "B"}])")}},
     {"key 'Probe.other'", "several objects are named 'B'"}},
    {"unknown scene",
     {{"scenes/S.json", sceneFile(R"([{"name": "A", "components": [{"type": "Probe", "nextScene": "Stage9"}]}])")}},
     {"key 'Probe.nextScene'", "no scene named 'Stage9'"}},
    {"unknown sprite",
     {{"scenes/S.json", sceneFile(R"([{"name": "A", "components": [{"type": "Sprite", "sprite": "frog_nope"}]}])")}},
     {"key 'Sprite.sprite'", "no sprite named 'frog_nope'"}},
    {"unknown operation in a button",
     {{"scenes/S.json", sceneFile(R"([{"name": "Pad", "components": [{"type": "Probe"}, {"type": "Button",
          "onPress": {"object": "Pad", "behaviour": "Probe", "operation": "Jump"}}]}])")}},
     {"object 'Pad'", "key 'Button.onPress'", "no operation 'Jump'"}},
    {"button bound to a behaviour the object lacks",
     {{"scenes/S.json", sceneFile(R"([{"name": "Pad", "components": [{"type": "Button",
          "onPress": {"object": "Pad", "behaviour": "Probe", "operation": "A"}}]}])")}},
     {"key 'Button.onPress'", "has no Probe"}},
    {"unknown object key",
     {{"scenes/S.json", sceneFile(R"([{"name": "A", "colour": "red"}])")}},
     {"object 'A'", "key 'colour'", "unknown key"}},
    {"object without a name", {{"scenes/S.json", sceneFile(R"([{"tag": "Player"}])")}}, {"key 'name'"}},
    {"position of the wrong shape",
     {{"scenes/S.json", sceneFile(R"([{"name": "A", "position": [1, "2"]}])")}},
     {"object 'A'", "key 'position'"}},
    {"scene named unlike its file", {{"scenes/S.json", R"({"scene": "T", "objects": []})"}}, {"key 'scene'"}},
    {"broken template named by a setting",
     {{"scenes/S.json", sceneFile(R"([{"name": "A", "components": [{"type": "Probe", "spawn": "Car"}]}])")},
      {"templates/Car.json", R"({"template": "Car", "object": {"name": "Car", "components": [{"type": "Probe", "value": true}]}})"}},
     {"Car.json", "object 'Car'", "key 'Probe.value'"}},
    {"template that contains itself",
     {{"scenes/S.json", sceneFile(R"([{"template": "Loop"}])")},
      {"templates/Loop.json", R"({"template": "Loop", "object": {"name": "Loop", "children": [{"template": "Loop"}]}})"}},
     {"Loop.json", "contains itself"}},
    {"override of a component the template lacks",
     {{"scenes/S.json", sceneFile(R"([{"template": "Car", "settings": {"Probe": {"value": 1}}}])")},
      {"templates/Car.json", R"({"template": "Car", "object": {"name": "Car"}})"}},
     {"S.json", "object 'Car'", "key 'settings.Probe'"}},
};

class BrokenContent : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenContent, FailsTheLoadWithAMessageNamingFileObjectAndKey) {
    SceneFixture game;
    registerProbes(game.registry());
    for (const auto& [path, text] : GetParam().files) game.file(path, text);
    std::string message;
    try {
        game.start("S");
    } catch (const LoadError& e) {
        message = e.what();
    }
    ASSERT_FALSE(message.empty()) << GetParam().what << ": the load did not fail";
    for (const std::string& part : GetParam().messageHas) EXPECT_THAT(message, HasSubstr(part)) << GetParam().what;
    EXPECT_TRUE(game.world().objects().empty()) << "nothing of a broken scene may stay";
}

INSTANTIATE_TEST_SUITE_P(Content, BrokenContent, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Content, ABrokenSceneLoadedDuringPlayLeavesTheRunningSceneAsItWas) {
    SceneFixture game;
    registerProbes(game.registry());
    game.scene("One", R"([{"name": "A", "components": [{"type": "Probe"}]}, {"name": "B"}])");
    game.scene("Two", R"([{"name": "C"}, {"name": "D", "components": [{"type": "Probe", "value": "x"}]}])");
    World& world = game.start("One");
    world.loadScene("Two");
    game.runFrames(1);
    EXPECT_EQ(world.sceneName(), "One");
    std::vector<std::string> names;
    for (const auto& o : world.objects()) names.push_back(o->name());
    EXPECT_THAT(names, ::testing::ElementsAre("A", "B"));
    EXPECT_THAT(world.logLines().back(), HasSubstr("Two.json"));
}

TEST(Content, CheckAllReportsEveryBrokenFileAndPassesGoodOnes) {
    SceneFixture game;
    registerProbes(game.registry());
    game.scene("Good", R"([{"name": "A", "components": [{"type": "Probe", "spawn": "Fine", "nextScene": "Good"}]}])");
    game.templ("Fine", R"({"name": "Fine", "components": [{"type": "Sprite", "color": "#ff8000"}]})");
    game.scene("Bad", R"([{"name": "A", "components": [{"type": "Probe", "nextScene": "Nowhere"}]}])");
    game.templ("Worse", R"({"name": "Worse", "components": [{"type": "Nope"}]})");
    game.session().content.rescan();
    const auto problems = game.session().content.checkAll();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_THAT(problems[0], HasSubstr("Worse.json"));
    EXPECT_THAT(problems[1], HasSubstr("Bad.json"));
    EXPECT_THAT(problems[1], HasSubstr("Nowhere"));
}

TEST(Content, LaterFoldersReplaceFilesOfEarlierOnes) {
    SceneFixture game;
    TempFolder extra;
    game.scene("S", R"([{"name": "Original"}])");
    extra.write("scenes/S.json", R"({"scene": "S", "objects": [{"name": "Replacement"}]})");
    game.session().content.addFolder(extra.path());
    World& world = game.start("S");
    ASSERT_EQ(world.objects().size(), 1u);
    EXPECT_EQ(world.objects()[0]->name(), "Replacement");
}

}  // namespace
}  // namespace hop::test
