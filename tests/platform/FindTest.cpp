// The component lookups behaviours share: on an object or a reference, with a test, through
// an object's children, and on the first object of a tag; each reads "none" rather than failing.

#include "tests/support/SceneFixture.h"

#include "platform/Components.h"
#include "platform/Find.h"

#include <gtest/gtest.h>

#include <string>

namespace hop::test {
namespace {

const char* textOf(const Text* label) { return label ? label->text.c_str() : "none"; }

class Find : public ::testing::Test {
protected:
    void SetUp() override {
        // Depth first, "Deep" comes before "Second"; breadth first it would be the other way.
        game.scene("S", R"([
            {"name": "Own", "components": [{"type": "Text", "text": "own"}],
             "children": [{"name": "OwnChild", "components": [{"type": "Text", "text": "child of own"}]}]},
            {"name": "Tree", "children": [
                {"name": "First", "children": [{"name": "Deep", "active": false, "components": [{"type": "Text", "text": "deep"}]}]},
                {"name": "Second", "components": [{"type": "Text", "text": "second"}]}]},
            {"name": "Bare", "children": [{"name": "Empty"}]},
            {"name": "Colliders", "components": [{"type": "Collider", "shape": "circle"},
                {"type": "Collider", "shape": "box", "trigger": true, "size": [2, 1]},
                {"type": "Collider", "shape": "box", "trigger": true, "size": [3, 1]}]},
            {"name": "Plain1", "tag": "Score"},
            {"name": "Label", "tag": "Score", "components": [{"type": "Text", "text": "tagged"}]},
            {"name": "Board", "tag": "Board", "components": [{"type": "Text", "text": "board"}]}
        ])");
        game.start("S");
    }
    SceneFixture game;
};

TEST_F(Find, OnAnObjectOrAReferenceAnEmptyOneOrOneGoneReadsNone) {
    SceneObject& own = game.find("Own");
    EXPECT_STREQ(textOf(findComponent<Text>(&own)), "own");
    EXPECT_STREQ(textOf(findComponent<Text>(ObjectRef(&own))), "own");
    EXPECT_EQ(findComponent<Text>(&game.find("Bare")), nullptr) << "a child's label is not the object's";
    EXPECT_EQ(findComponent<Text>(static_cast<SceneObject*>(nullptr)), nullptr);
    EXPECT_EQ(findComponent<Text>(ObjectRef()), nullptr);

    const ObjectRef gone = &own;
    game.world().destroy(own);
    game.runFrames(1);
    EXPECT_EQ(findComponent<Text>(gone), nullptr);
    EXPECT_EQ(findComponentInChildren<Text>(gone), nullptr);
}

TEST_F(Find, WithATestTheFirstComponentThatPassesIt) {
    const SceneObject& colliders = game.find("Colliders");
    const auto boxTrigger = [](const Collider& c) { return c.trigger && c.shape == ColliderShape::Box; };
    const Collider* box = findComponent<Collider>(colliders, boxTrigger);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size.x, 2.0f) << "the first of the two that pass, not the first collider";
    EXPECT_EQ(findComponent<Collider>(colliders, [](const Collider& c) { return c.size.x > 5; }), nullptr);
    EXPECT_EQ(findComponent<Collider>(game.find("Own"), boxTrigger), nullptr);
}

TEST_F(Find, InChildrenTheObjectsOwnFirstThenDepthFirstInactiveOnesIncluded) {
    const struct {
        const char* object;
        const char* found;
    } cases[] = {
        {"Own", "own"},        // its own label before its child's
        {"Tree", "deep"},      // the first child's subtree before the second child
        {"First", "deep"},     // switched off, and still found
        {"Second", "second"},
        {"Bare", "none"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(textOf(findComponentInChildren<Text>(ObjectRef(&game.find(c.object)))), c.found) << c.object;
}

TEST_F(Find, ByTagOnlyTheFirstObjectOfTheTagIsAsked) {
    Engine& engine = game.world();
    EXPECT_STREQ(textOf(findComponentByTag<Text>(engine, "Board")), "board");
    EXPECT_EQ(findComponentByTag<Text>(engine, "Score"), nullptr) << "the first Score object has no label";
    EXPECT_EQ(findComponentByTag<Text>(engine, "Nobody"), nullptr);

    game.find("Plain1").setActive(false);  // lookups by tag see active objects only
    EXPECT_STREQ(textOf(findComponentByTag<Text>(engine, "Score")), "tagged");
}

}  // namespace
}  // namespace hop::test
