// Help for a newcomer: a panel that a button opens and a tap or the back key closes, and a hint
// that goes at the player's first move and is remembered so that it never shows again.

#include "tests/support/SceneFixture.h"

#include "app/Game.h"
#include "engine/input/Pointer.h"
#include "engine/render/Font.h"
#include "engine/scene/World.h"
#include "platform/Components.h"

#include <gtest/gtest.h>

#include <vector>

namespace hop::test {
namespace {

// ----- The panel -----

class Panel : public ::testing::Test {
protected:
    void SetUp() override {
        game.templ("Click", R"({"name": "Click", "components": [{"type": "AudioSource"}]})");
        // The panel is on in the data: its start closes it. Beneath it, where a tap on the
        // open panel lands, sits the rate button (a press of it is stored at once).
        game.scene("Title", R"([
            {"name": "Beneath", "components": [{"type": "UiRect", "size": [300, 120]},
                {"type": "Button", "onPress": {"object": "Beneath", "behaviour": "RateButton", "operation": "buttonPress"}},
                {"type": "RateButton"}]},
            {"name": "HelpButton", "components": [{"type": "UiRect", "offset": [0, 400], "size": [100, 100]},
                {"type": "Button", "onPress": {"object": "HelpButton", "behaviour": "PopupPanel", "operation": "open"}},
                {"type": "PopupPanel", "panel": "Panel", "pressSound": "Click"}]},
            {"name": "Panel", "components": [{"type": "UiRect", "size": [720, 1280]},
                {"type": "Button", "onPress": {"object": "HelpButton", "behaviour": "PopupPanel", "operation": "close"}}],
             "children": [{"name": "Card", "components": [{"type": "UiRect", "size": [600, 900]}, {"type": "Text", "text": "HOP"}]}]}])");
        world = &game.start("Title");
        game.runFrames(1);
    }

    bool open() { return game.find("Panel").activeInHierarchy(); }
    int sounds() { return static_cast<int>(game.creations("Click").size()); }
    bool beneathPressed() { return world->prefs().getInt("PlayCounter") != 0; }
    void backKey() {
        world->keys().tap("escape");
        game.runFrames(1);
    }

    SceneFixture game;
    World* world = nullptr;
};

TEST_F(Panel, OpensOnItsButtonAndClosesOnATapAnywhereWithoutPressingWhatLiesBeneath) {
    EXPECT_FALSE(open()) << "closed at start";
    game.tap("HelpButton");
    EXPECT_TRUE(open());
    EXPECT_TRUE(game.find("Card").activeInHierarchy());
    EXPECT_EQ(sounds(), 1);

    game.tap("Beneath");
    EXPECT_FALSE(open());
    EXPECT_FALSE(beneathPressed()) << "the open panel took the tap";
    EXPECT_EQ(sounds(), 2);

    game.tap("Beneath");  // closed, the button beneath is back in reach
    EXPECT_TRUE(beneathPressed());
    EXPECT_FALSE(open());
}

TEST_F(Panel, TheBackKeyClosesItInTheFrameItGoesDownAndOnlyThen) {
    backKey();
    EXPECT_EQ(sounds(), 0) << "nothing to close";

    game.tap("HelpButton");
    backKey();
    EXPECT_FALSE(open());
    EXPECT_EQ(sounds(), 2);

    // A back key held down since before the panel opened is no new press.
    world->keys().press("escape");
    game.runFrames(1);
    game.tap("HelpButton");
    game.runFrames(3);
    EXPECT_TRUE(open());
    world->keys().release("escape");
    game.runFrames(1);
    backKey();
    EXPECT_FALSE(open());
}

TEST_F(Panel, OpeningAnOpenPanelOrClosingAClosedOneDoesNothing) {
    game.invoke("HelpButton", "close");
    game.invoke("HelpButton", "open");
    game.invoke("HelpButton", "open");
    game.runFrames(1);
    EXPECT_TRUE(open());
    EXPECT_EQ(sounds(), 1);
    game.invoke("HelpButton", "close");
    game.invoke("HelpButton", "close");
    game.runFrames(1);
    EXPECT_FALSE(open());
    EXPECT_EQ(sounds(), 2);
}

// ----- The first-time hint -----

class Hint : public ::testing::Test {
protected:
    /// The hint watches "Hero"; with `seen` the store already holds its key.
    void startWith(bool seen, const std::string& key = "HintSeen") {
        if (seen) game.session().prefs->setInt(key, 1);
        game.templ("Hero", R"({"name": "Hero", "tag": "Player"})");
        game.scene("Stage", R"([{"name": "Hint", "components": [{"type": "FirstTimeHint", "preferenceKey": ")" + key +
                                R"("}]}, {"name": "Hero", "tag": "Player", "position": [0, -3.5]}])");
        world = &game.start("Stage");
        game.runFrames(1);
    }
    void moveHero(Vec3 to, int frames = 1) {
        game.find("Hero").setPosition(to);
        game.runFrames(frames);
    }
    bool shown() { return game.find("Hint").activeSelf(); }
    int32_t stored() { return world->prefs().getInt("HintSeen"); }

    SceneFixture game;
    World* world = nullptr;
};

TEST_F(Hint, GoesAtTheFirstMoveOfOneHopAndIsRemembered) {
    struct Case {
        const char* what;
        Vec3 to;
        bool goes;
    } cases[] = {
        {"a nudge of a rounding error", {0.00005f, -3.5f, 0}, false},
        {"a drift short of the distance", {0.003f, -3.5f, 0}, false},
        {"the first frame of an easing hop", {0.0097f, -3.5f, 0}, true},
        {"a hop up", {0, -2.8f, 0}, true},
        {"a hop left", {-0.7f, -3.5f, 0}, true},
        {"a hop down", {0, -4.2f, 0}, true},
    };
    for (const Case& c : cases) {
        game.reset();
        startWith(false);
        game.runFrames(2);  // the hero stands still on its spot
        moveHero(c.to, 2);
        EXPECT_EQ(shown(), !c.goes) << c.what;
        EXPECT_EQ(stored(), c.goes ? 1 : 0) << c.what;
    }
}

TEST_F(Hint, AHintSeenBeforeIsOffFromTheFirstFrameAndStaysOff) {
    startWith(true);
    EXPECT_FALSE(shown());
    moveHero({0, -2.8f, 0});
    EXPECT_FALSE(shown());
    EXPECT_EQ(stored(), 1);
}

TEST_F(Hint, WaitsUntilTheWatchedObjectHasSettledAndFollowsTheNextOne) {
    startWith(false);
    // Put in its place in its first frames (as a new frog is), then standing still: no move yet.
    moveHero({0, 5, 0}, 3);
    EXPECT_TRUE(shown());

    // It goes and a new one comes elsewhere: that one's own spot counts.
    world->destroy(game.find("Hero"));
    game.runFrames(2);
    EXPECT_TRUE(shown()) << "nothing to watch";
    SceneObject* next = world->create(TemplateRef{"Hero", world->content().findTemplate("Hero")}, {3, 3, 0});
    ASSERT_NE(next, nullptr);
    game.runFrames(3);
    EXPECT_TRUE(shown());
    moveHero({3, 3.7f, 0});
    EXPECT_FALSE(shown());
    EXPECT_EQ(stored(), 1);
}

TEST_F(Hint, WithoutAKeyItGoesAtTheFirstMoveAndStoresNothing) {
    startWith(false, "");
    game.runFrames(1);
    moveHero({0, -2.8f, 0});
    EXPECT_FALSE(shown());
    EXPECT_TRUE(world->prefs().entries().empty());
}

// ----- The shipped panel and hint -----

// What the player sees of the how-to-play panel and the hop hint: every text in its letters'
// whole pixels on the 720 x 1280 screen and on a 360 x 640 phone (its size a multiple of twice
// the font's height), inside its own rectangle, and everything on the card well inside the
// card's edge; the card, or the hint, on the screen.
TEST(HelpLayout, ThePanelAndTheHintFitOnTheScreenAtBothPhoneSizes) {
    const PixelFont font = PixelFont::read(builtInContentFolder() / "font" / "pixel.txt");
    constexpr float kMargin = 16;  // between anything on the card and the card's edge
    struct Case {
        const char* scene;
        const char* opener;  // the button that shows it, or null when it shows from the start
        const char* shown;   // the object that shows
        const char* card;    // what the rest must lie on, or null for the screen
    } cases[] = {
        {"Title", "HowToPlayButton", "HowToPlayPanel", "HowToPlayCardBody"},
        {"Crossing1", nullptr, "HopHint", nullptr},
    };
    for (const Case& c : cases) {
        SceneFixture game({.shippedContent = true});
        game.start(c.scene);
        game.runSeconds(1);  // the title's buttons have slid in
        if (c.opener) game.tap(c.opener);
        SceneObject& shown = game.find(c.shown);
        ASSERT_TRUE(shown.activeInHierarchy()) << c.shown;
        const ScreenLayout& layout = game.session().pointer.layout;
        const ScreenRect screen{0, 0, layout.width, layout.height};
        const ScreenRect card = c.card ? layout.place(*game.find(c.card).get<UiRect>()) : screen;
        auto inside = [](const ScreenRect& r, const ScreenRect& in, float margin) {
            return r.left >= in.left + margin && r.top >= in.top + margin &&
                   r.left + r.width <= in.left + in.width - margin && r.top + r.height <= in.top + in.height - margin;
        };
        EXPECT_TRUE(inside(card, screen, 0)) << c.scene;

        std::vector<const SceneObject*> parts{&shown};
        for (size_t i = 0; i < parts.size(); ++i)
            for (const SceneObject* child : parts[i]->children()) parts.push_back(child);
        int texts = 0;
        for (const SceneObject* part : parts) {
            const UiRect* rect = part->get<UiRect>();
            if (!rect) continue;
            const ScreenRect r = layout.place(*rect);
            const bool onCard = r.width < card.width && r.height < card.height;  // not the card or the backdrop
            if (onCard) {
                EXPECT_TRUE(inside(r, card, kMargin)) << part->name() << " on " << c.scene;
            }
            const Text* text = part->get<Text>();
            if (!text || text->text.empty()) continue;
            ++texts;
            const float pixel = text->size / static_cast<float>(font.height());
            EXPECT_EQ(static_cast<int>(text->size) % (2 * font.height()), 0)
                << part->name() << ": size " << text->size << " leaves parts of pixels at half size";
            const std::vector<std::string_view> lines = textLines(text->text);
            float widest = 0;
            for (std::string_view line : lines) widest = std::max(widest, static_cast<float>(font.lineWidth(line)) * pixel);
            const float tall = static_cast<float>((static_cast<int>(lines.size()) - 1) * font.lineStep() + font.height()) * pixel;
            EXPECT_LE(widest, r.width) << part->name() << ": '" << text->text << "'";
            EXPECT_LE(tall, r.height) << part->name() << ": '" << text->text << "'";
            const ScreenRect drawn{r.centre().x - widest / 2, r.centre().y - tall / 2, widest, tall};
            if (c.card) {
                EXPECT_TRUE(inside(drawn, card, kMargin)) << part->name() << ": '" << text->text << "'";
            }
        }
        EXPECT_GT(texts, 0) << c.scene;
    }
}

}  // namespace
}  // namespace hop::test
