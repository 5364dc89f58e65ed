// Scene and template files are checked in full: every broken file fails with a message that
// names the file, the object and the key, and nothing of a broken scene stays in play. A key
// left out takes its default, and the check names every key that restates one.

#include "app/Game.h"
#include "engine/content/JsonText.h"
#include "engine/render/Font.h"
#include "engine/scene/ObjectBuilder.h"
#include "tests/engine/Probe.h"
#include "tests/support/SceneFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace hop::test {
namespace {

using ::testing::HasSubstr;

// One set of files that must fail to load, with the pieces its error message must hold. A case
// passes only when the load throws and each piece turns up somewhere in that one message.
struct BrokenCase {
    const char* what;
    std::map<std::string, std::string> files;  // relative path -> text
    // Each piece is looked for on its own, so their order here says nothing about their order in
    // the message.
    std::vector<std::string> messageHas;
};

// Wraps the text of an object list into a whole scene called S. The text is pasted in unparsed, so
// a case can hand over anything, and the result has to be saved as scenes/S.json, because a scene
// whose name differs from its file's is itself a load error.
std::string sceneFile(const std::string& objects) { return R"({"scene": "S", "objects": )" + objects + "}"; }

// Every case brings a scenes/S.json, since the test starts scene S. The pieces show how a place is
// named: the first text breaks at the stray comma on its third line, hence "S.json:3:"; a setting
// is written as Type.setting, an unknown type as components[0].type, and an override as
// settings.Type. When the fault sits in a template, the message must name the template's file,
// such as Car.json, although the load began with S.json.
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
    {"button bound to an operation that takes arguments",
     {{"scenes/S.json", sceneFile(R"([{"name": "Pad", "components": [{"type": "Scorer"}, {"type": "Button",
          "onPress": {"object": "Pad", "behaviour": "Scorer", "operation": "Report"}}]}])")}},
     {"S.json", "object 'Pad'", "key 'Button.onPress'", "'Report' takes arguments"}},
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

// The fixture is empty because each case builds its own SceneFixture in the test body, so no
// files, registered types or objects carry over from one case to the next.
class BrokenContent : public ::testing::TestWithParam<BrokenCase> {};

// Writes the case's files, starts scene S and keeps the text of the LoadError. Another kind of
// exception is not caught here and fails the case by itself, so the type of the error is checked
// along with its words.
TEST_P(BrokenContent, FailsTheLoadWithAMessageNamingFileObjectAndKey) {
    SceneFixture game;
    registerProbes(game.registry());
    // The case that binds a button to Report needs this type: its load has to get as far as the
    // operation and fail because that takes arguments, not because the behaviour is unknown.
    game.registry().add<Scorer>();
    for (const auto& [path, text] : GetParam().files) game.file(path, text);
    std::string message;
    // Declared outside the try block so that it outlives it. If it is still empty afterwards, the
    // load threw nothing.
    try {
        game.start("S");
    } catch (const LoadError& e) {
        message = e.what();
    }
    // Stops here when nothing was thrown; otherwise every expected piece would be reported as
    // absent from an empty text and bury the real cause.
    ASSERT_FALSE(message.empty()) << GetParam().what << ": the load did not fail";
    for (const std::string& part : GetParam().messageHas) EXPECT_THAT(message, HasSubstr(part)) << GetParam().what;
    EXPECT_TRUE(game.world().objects().empty()) << "nothing of a broken scene may stay";
}

// GoogleTest allows only letters, digits and underscores in these names, so the readable
// description cannot serve as one. The number is the row's place in the table counted from zero:
// case0 is the broken JSON, and a row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Content, BrokenContent, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// During play a failed load does not reach the caller as an exception, unlike a failed start: the
// old scene goes on and the log carries the message. The test therefore looks at the scene's name,
// its objects and the last log line.
TEST(Content, ABrokenSceneLoadedDuringPlayLeavesTheRunningSceneAsItWas) {
    SceneFixture game;
    registerProbes(game.registry());
    game.scene("One", R"([{"name": "A", "components": [{"type": "Probe"}]}, {"name": "B"}])");
    // The sound object C comes before the broken D on purpose for the check below: a loader that
    // put objects into play as it read them would leave C behind next to A and B.
    game.scene("Two", R"([{"name": "C"}, {"name": "D", "components": [{"type": "Probe", "value": "x"}]}])");
    World& world = game.start("One");
    world.loadScene("Two");
    // One frame is run between asking for the scene and looking at the outcome, so the request has
    // had its chance to be carried out.
    game.runFrames(1);
    EXPECT_EQ(world.sceneName(), "One");
    std::vector<std::string> names;
    for (const auto& o : world.objects()) names.push_back(o->name());
    EXPECT_THAT(names, ::testing::ElementsAre("A", "B"));
    EXPECT_THAT(world.logLines().back(), HasSubstr("Two.json"));
}

// Two good files that refer to each other's kind and two broken ones are checked in a single call.
// One broken file must not end the check, and the good ones must add nothing to the list.
TEST(Content, CheckAllReportsEveryBrokenFileAndPassesGoodOnes) {
    SceneFixture game;
    registerProbes(game.registry());
    // This scene names itself as its next scene, which is a valid reference and must not be
    // reported.
    game.scene("Good", R"([{"name": "A", "components": [{"type": "Probe", "spawn": "Fine", "nextScene": "Good"}]}])");
    game.templ("Fine", R"({"name": "Fine", "components": [{"type": "Sprite", "color": "#ff8000"}]})");
    game.scene("Bad", R"([{"name": "A", "components": [{"type": "Probe", "nextScene": "Nowhere"}]}])");
    game.templ("Worse", R"({"name": "Worse", "components": [{"type": "Nope"}]})");
    // Names already looked up are remembered, so the folders are looked at afresh before the
    // check, to be sure it works from the files just written.
    game.session().content.rescan();
    const auto problems = game.session().content.checkAll();
    // An assertion that stops the test, because the lines below index the list and would read past
    // its end if it were shorter.
    ASSERT_EQ(problems.size(), 2u);
    // The template's problem is expected before the scene's, although Bad sorts before Worse by
    // name. The order of the two kinds is thus part of what is checked.
    EXPECT_THAT(problems[0], HasSubstr("Worse.json"));
    EXPECT_THAT(problems[1], HasSubstr("Bad.json"));
    EXPECT_THAT(problems[1], HasSubstr("Nowhere"));
}

TEST(Content, LaterFoldersReplaceFilesOfEarlierOnes) {
    SceneFixture game;
    TempFolder extra;
    game.scene("S", R"([{"name": "Original"}])");
    // Same relative path and same scene name as the file in the fixture's own folder; only the
    // object differs, which tells the two apart once loaded.
    extra.write("scenes/S.json", R"({"scene": "S", "objects": [{"name": "Replacement"}]})");
    game.session().content.addFolder(extra.path());
    World& world = game.start("S");
    // Exactly one object shows that the later file takes the place of the earlier one whole, and
    // that the two object lists are not merged.
    ASSERT_EQ(world.objects().size(), 1u);
    EXPECT_EQ(world.objects()[0]->name(), "Replacement");
}

// Which file a name stands for when several could: two folders ("a/", "b/"), each with its
// subfolders; the file a name finds is the one the full list of names keeps.
struct LookupCase {
    const char* what;
    // The first part of each path picks the content folder, a or b, and the rest is the path
    // inside it.
    std::vector<std::string> files;  // "a/sprites/frog.txt"
    // Chooses which of the content's questions the test asks. Anything other than sprite, sound or
    // scene is treated as a template.
    const char* kind;                // scene, template, sprite or sound
    const char* name;
    const char* found;  // the file it stands for, or null when it is none
};

// The folder decides before the ending does: a/sprites/frog.txt loses to b/sprites/frog.png,
// though within one folder the text picture wins over the png. For sounds, music comes before
// sounds, then wav before txt before ogg. The rows with nullptr are names that must find nothing,
// such as one with a slash in it, the empty name, or frog where frog.txt is a folder, made by
// writing inside.txt into it.
const LookupCase kLookups[] = {
    {"a later folder wins", {"a/sprites/frog.txt", "b/sprites/frog.txt"}, "sprite", "frog", "b/sprites/frog.txt"},
    {"an earlier folder's file stays when the later has none", {"a/sprites/frog.txt", "b/sprites/car.txt"}, "sprite",
     "frog", "a/sprites/frog.txt"},
    {"of two pictures, the text one", {"a/sprites/frog.png", "a/sprites/frog.txt"}, "sprite", "frog",
     "a/sprites/frog.txt"},
    {"a later folder's picture beats an earlier text one", {"a/sprites/frog.txt", "b/sprites/frog.png"}, "sprite",
     "frog", "b/sprites/frog.png"},
    {"a tune beats an effect of its name", {"a/sounds/loading.txt", "a/music/loading.txt"}, "sound", "loading",
     "a/music/loading.txt"},
    {"wav, then text, then ogg", {"a/sounds/hop.ogg", "a/sounds/hop.txt", "a/sounds/hop.wav"}, "sound", "hop",
     "a/sounds/hop.wav"},
    {"text beats ogg", {"a/sounds/hop.ogg", "a/sounds/hop.txt"}, "sound", "hop", "a/sounds/hop.txt"},
    {"an ending the kind does not take", {"a/sprites/frog.bmp", "a/scenes/S.txt"}, "sprite", "frog", nullptr},
    {"a scene is not a template", {"a/scenes/S.json"}, "template", "S", nullptr},
    {"a name with a dot", {"a/templates/Car.big.json"}, "template", "Car.big", "a/templates/Car.big.json"},
    {"a name reaching into another folder", {"a/scenes/S.json"}, "sprite", "../scenes/S", nullptr},
    {"a name with a folder in it", {"a/sprites/cars/red.txt"}, "sprite", "cars/red", nullptr},
    {"the bare ending is no name", {"a/sprites/.txt"}, "sprite", "", nullptr},
    {"a folder is not a file", {"a/sprites/frog.txt/inside.txt"}, "sprite", "frog", nullptr},
};

class ContentLookups : public ::testing::TestWithParam<LookupCase> {};

// Asks the same question in two ways, by single name and through the full list, and wants the same
// answer whichever comes first. Should the rules of precedence change in one path and not in the
// other, the two rounds disagree with the table.
TEST_P(ContentLookups, ANameStandsForTheFileTheFullListKeeps) {
    const LookupCase& c = GetParam();
    TempFolder root;
    // The text is a single letter and no valid picture, sound or scene, so the answers can rest
    // only on the names and places of the files.
    for (const std::string& file : c.files) root.write(file, "x");
    // Left without any types: finding files by name does not depend on which components are
    // registered.
    Registry registry;
    const std::string kind = c.kind;
    auto has = [&](Content& content) {
        return kind == "sprite"  ? content.hasSprite(c.name)
               : kind == "sound" ? content.hasSound(c.name)
               : kind == "scene" ? content.hasScene(c.name)
                                 : content.hasTemplate(c.name);
    };
    auto names = [&](Content& content) {
        return kind == "sprite"  ? content.spriteNames()
               : kind == "sound" ? content.soundNames()
               : kind == "scene" ? content.sceneNames()
                                 : content.templateNames();
    };
    // Empty when the name should find nothing, so it can be compared directly with what spriteFile
    // and soundFile return. Scenes and templates are checked only through the has question and the
    // list.
    const std::optional<std::filesystem::path> expected =
        c.found ? std::optional(root.path() / c.found) : std::nullopt;

    // Asked for by name first, then listed; and listed first, then asked for by name.
    for (bool listFirst : {false, true}) {
        // A new Content for each round, since one that had already answered would remember its
        // answers and the order of asking would no longer matter.
        Content content(registry);
        content.addFolder(root.path() / "a");
        // Added second, which makes b the later folder, the one that wins. Many cases write
        // nothing under b, so it may not even exist on disk and must then simply contribute no
        // names.
        content.addFolder(root.path() / "b");
        std::vector<std::string> listed;
        if (listFirst) listed = names(content);
        const char* order = listFirst ? ", listed first" : ", looked up first";
        EXPECT_EQ(has(content), c.found != nullptr) << c.what << order;
        if (kind == "sprite") {
            EXPECT_EQ(content.spriteFile(c.name), expected) << c.what << order;
        } else if (kind == "sound") {
            EXPECT_EQ(content.soundFile(c.name), expected) << c.what << order;
        }
        if (!listFirst) listed = names(content);
        // A name held by several files, as in the wav, txt and ogg row, must be listed once and
        // not once per file; a name that finds nothing must not be listed at all.
        EXPECT_EQ(std::count(listed.begin(), listed.end(), c.name), c.found ? 1 : 0) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Content, ContentLookups, ::testing::ValuesIn(kLookups),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Both kinds of answer are remembered, the yes for frog and the no for car. The files are then
// swapped behind the content's back, and only rescan makes the answers follow the disk.
TEST(Content, ANameLookedUpIsRememberedUntilTheFoldersAreLookedAtAgain) {
    TempFolder root;
    root.write("sprites/frog.txt", "x");
    Registry registry;
    Content content(registry);
    content.addFolder(root.path());
    EXPECT_TRUE(content.hasSprite("frog"));
    EXPECT_FALSE(content.hasSprite("car"));
    root.write("sprites/car.txt", "x");
    std::filesystem::remove(root.path() / "sprites" / "frog.txt");
    EXPECT_TRUE(content.hasSprite("frog"));
    EXPECT_FALSE(content.hasSprite("car"));
    content.rescan();
    EXPECT_FALSE(content.hasSprite("frog"));
    EXPECT_TRUE(content.hasSprite("car"));
    EXPECT_EQ(content.spriteNames(), std::vector<std::string>{"car"});
}

// Follows the whole path: firstFrameFiles collects the paths a scene needs, readFont and
// readPictures do the reading on that separate object, keep moves the results into the content,
// and takePicture gives each one out. The reading must come before keep, which takes the object
// over.
TEST(Content, TheFilesOfASceneFirstFrameAreReadApartAndItsPicturesHandedOverOnce) {
    TempFolder root;
    // Two pictures of a single pixel, so that the colour at 0, 0 tells which version of a file was
    // read.
    const std::string red = "palette\nr #ff0000\npixels\nr\n", blue = "palette\nb #0000ff\npixels\nb\n";
    for (const char* name : {"bar", "child", "frame"}) root.write(std::string("sprites/") + name + ".txt", red);
    // The pixel uses a letter that no palette line defines, which makes this picture unreadable.
    root.write("sprites/broken.txt", "pixels\nq\n");
    std::ifstream shipped(std::filesystem::path(HOPSHOT_CONTENT_DIR) / "font" / "pixel.txt");
    root.write("font/pixel.txt", std::string(std::istreambuf_iterator<char>(shipped), {}));
    // The sprites are named through three different settings, on a root object and on its child,
    // and bar is named twice. The collection has to go through children and lists as well as plain
    // settings.
    root.write("scenes/S.json", sceneFile(R"([
        {"name": "Bar", "components": [{"type": "UiRect"}, {"type": "Image", "sprite": "bar"}],
         "children": [{"name": "Kid", "components": [{"type": "Sprite", "sprite": "child"},
                                                     {"type": "SpriteAnimation", "frames": ["frame", "broken", "bar"]}]}]}
    ])"));
    Registry registry;
    registerEverything(registry);
    Content content(registry);
    content.addFolder(root.path());
    FirstFrameFiles files = content.firstFrameFiles(content.scene("S"));
    EXPECT_EQ(files.fontFile, root.path() / "font" / "pixel.txt");
    // The scene makes five mentions: bar, child, frame, broken and bar again. With the repeat
    // dropped, four files remain, and the broken one still counts because nothing has been read
    // yet.
    EXPECT_EQ(files.pictureFiles.size(), 4u);  // each sprite once
    files.readFont();
    files.readPictures();
    ASSERT_NE(files.font, nullptr);
    EXPECT_EQ(files.pictures.size(), 3u);  // the broken one is left for the drawing
    // Noted before the move below, which empties the holder. Finding the same address in the
    // content afterwards proves that the font was handed over and not read a second time.
    const PixelFont* font = files.font.get();
    content.keep(std::move(files));
    EXPECT_EQ(content.font().get(), font);
    // The pictures were read then: the files changed since show only once those are taken.
    for (const char* name : {"bar", "child", "frame"}) root.write(std::string("sprites/") + name + ".txt", blue);
    for (const char* name : {"bar", "child", "frame"}) {
        SCOPED_TRACE(name);
        const auto ahead = content.takePicture(name);
        ASSERT_NE(ahead, nullptr);
        // Pixels are packed as red, green, blue, alpha from the highest byte down: red is ff 00 00
        // ff here, and the blue expected from the second take is 00 00 ff ff.
        EXPECT_EQ(ahead->pixel(0, 0), 0xff0000ffu);
        const auto again = content.takePicture(name);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->pixel(0, 0), 0x0000ffffu);
    }
    // No picture was kept for this name, so taking it goes to the file and the error surfaces now.
    // A name with no file at all is a different outcome, a null pointer without an exception.
    EXPECT_THROW(content.takePicture("broken"), LoadError);
    EXPECT_EQ(content.takePicture("nothing"), nullptr);
    // A font already read is not looked for again.
    EXPECT_FALSE(content.firstFrameFiles(content.scene("S")).fontFile);
}

// Takes one content through its states in order: no folder, a font in the earlier folder only, a
// second font that appears unnoticed, and that font chosen after rescan and failing.
TEST(Content, TheFontIsTheLastFoldersReadOnceAndABrokenOneFailsEachTime) {
    TempFolder a, b;
    // Builds the smallest complete font by a function called on the spot: one row, one pixel per
    // character, from kFirst to kLast. The letter A becomes "glyph A" followed by "#", while the
    // space and the semicolon are given by their words.
    const std::string oneRowFont = "height 1\n" + [] {
        std::string glyphs;
        for (char c = PixelFont::kFirst; c <= PixelFont::kLast; ++c)
            glyphs += c == ' ' ? "glyph space\n.\n" : c == ';' ? "glyph semicolon\n#\n" : std::string("glyph ") + c + "\n#\n";
        return glyphs;
    }();
    a.write("font/pixel.txt", oneRowFont);
    Registry registry;
    Content content(registry);
    // Having no font is a null pointer, not an error, and this answer must not stick: the same
    // call has to find the font once folders are added.
    EXPECT_EQ(content.font(), nullptr);  // no folder, no font
    content.addFolder(a.path());
    content.addFolder(b.path());
    // Folder b is the later one but holds no font yet, so the search falls back to the one in a.
    const auto font = content.font();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->height(), 1);
    EXPECT_EQ(content.font(), font);  // read once
    EXPECT_EQ(content.fontFile(), a.path() / "font" / "pixel.txt");

    // Holds the letter A alone, unlike the full range written for the other folder, and this is
    // the file that must fail to read.
    b.write("font/pixel.txt", "height 1\nglyph A\n#\n");
    EXPECT_EQ(content.font(), font);  // what was read stays until the folders are looked at again
    content.rescan();
    // The file is chosen by its place alone. That the later one is broken does not bring back the
    // good font of the earlier folder.
    EXPECT_EQ(content.fontFile(), b.path() / "font" / "pixel.txt");
    // Asked twice because a failed read must not be remembered as "no font": the second call has
    // to throw too, not return null.
    for (int i = 0; i < 2; ++i) EXPECT_THROW(content.font(), LoadError);
}

// A set of files and the full list of keys in them that could be left out without changing what
// loads.
struct RestatedCase {
    const char* what;
    std::map<std::string, std::string> files;  // relative path -> text
    // Compared as a whole list, so the order counts. Within an object it follows the names of the
    // JSON keys alphabetically and not the order written: label comes before value, and what a
    // child reports stands where the key children sorts, between active and components.
    std::vector<std::string> restated;          // "FILE: OBJECT: KEY", the file by its name only
};

// The settings are pasted straight after the type, so a text that is not empty has to begin with
// its own comma.
std::string probeScene(const std::string& probeSettings) {
    return sceneFile(R"([{"name": "A", "components": [{"type": "Probe")" + probeSettings + "}]}, {\"name\": \"B\"}]");
}

// Values are compared as loaded: 0 restates a default of 0.0, 1e-30 does not, and [1, 1, 1] is the
// same colour as "#ffffff". An instance is measured against its template, not against the type.
// Car sets delay to 2, so 2.0 on Car1 is reported, while 0 on Car2 is kept although it is the
// type's own default; value 0 on Car1 is reported because Car leaves it alone.
const RestatedCase kRestated[] = {
    {"a whole number restates a float default", {{"scenes/S.json", probeScene(R"(, "delay": 0)")}},
     {"S.json: A: Probe.delay"}},
    {"a float near the default is not the default", {{"scenes/S.json", probeScene(R"(, "delay": 1e-30)")}}, {}},
    {"whole numbers, texts and scene names by value",
     {{"scenes/S.json", probeScene(R"(, "value": 0, "label": "", "scheduleAtStart": "A", "nextScene": "S")")}},
     {"S.json: A: Probe.label", "S.json: A: Probe.value"}},
    {"colours compare as loaded",
     {{"scenes/S.json", sceneFile(R"([{"name": "A", "components": [{"type": "Sprite", "color": "#ffffff"}]},
                                      {"name": "B", "components": [{"type": "Sprite", "color": [1, 1, 1]}]},
                                      {"name": "C", "components": [{"type": "Sprite", "color": "#fffffe"}]}])")}},
     {"S.json: A: Sprite.color", "S.json: B: Sprite.color"}},
    {"vectors and lists element by element",
     {{"scenes/S.json", sceneFile(R"([{"name": "A", "components": [{"type": "Collider", "size": [1, 1.0]},
                                        {"type": "SpriteAnimation", "frames": []}]},
                                      {"name": "B", "components": [{"type": "Collider", "size": [1, 2]}]}])")}},
     {"S.json: A: Collider.size", "S.json: A: SpriteAnimation.frames"}},
    {"a null reference restates an empty one, a name never does",
     {{"scenes/S.json", probeScene(R"(, "other": null, "spawn": null)")},
      {"scenes/T.json", R"({"scene": "T", "objects": [{"name": "A", "components": [{"type": "Probe", "other": "A"}]}]})"}},
     {"S.json: A: Probe.other", "S.json: A: Probe.spawn"}},
    {"a block without settings adds its component and says something",
     {{"scenes/S.json", sceneFile(R"([{"name": "A", "components": [{"type": "Probe"}]}])")}}, {}},
    {"object keys against the object defaults",
     {{"scenes/S.json", sceneFile(R"([{"name": "A", "tag": "Untagged", "active": true, "keepAcrossScenes": false,
                                       "position": [0, 0], "rotation": 0, "scale": 1, "components": [],
                                       "children": [{"name": "C", "scale": [1, 1, 1], "rotation": [0, 0, 0.5]}]}])")}},
     {"S.json: A: active", "S.json: A/C: scale", "S.json: A: components", "S.json: A: keepAcrossScenes",
      "S.json: A: position", "S.json: A: rotation", "S.json: A: scale", "S.json: A: tag"}},
    {"an instance against its template",
     {{"templates/Car.json", R"({"template": "Car", "object": {"name": "Car", "tag": "RoadKill", "position": [1, 2],
          "components": [{"type": "Probe", "delay": 2, "label": "car"}]}})"},
      {"scenes/S.json", sceneFile(R"([{"template": "Car", "name": "Car1", "tag": "RoadKill", "position": [1, 2, 0],
                                       "settings": {"Probe": {"delay": 2.0, "value": 0}}},
                                      {"template": "Car", "name": "Car2", "tag": "Untagged", "position": [0, 0],
                                       "settings": {"Probe": {"delay": 0, "label": ""}}}])")}},
     {"S.json: Car1: position", "S.json: Car1: Probe.delay", "S.json: Car1: Probe.value", "S.json: Car1: tag"}},
    {"references by name, against the template's",
     {{"templates/Pair.json", R"({"template": "Pair", "object": {"name": "Pair",
          "components": [{"type": "Probe", "other": "Mate"}], "children": [{"name": "Mate"}]}})"},
      {"scenes/S.json", sceneFile(R"([{"template": "Pair", "name": "P1", "settings": {"Probe": {"other": "Mate"}}}])")},
      {"scenes/T.json", R"({"scene": "T", "objects": [
          {"template": "Pair", "name": "P2", "settings": {"Probe": {"other": "Stranger"}}},
          {"template": "Pair", "name": "P3", "settings": {"Probe": {"other": null}}}, {"name": "Stranger"}]})"}},
     {"S.json: P1: Probe.other"}},
    {"empty override blocks and settings",
     {{"templates/Car.json", R"({"template": "Car", "object": {"name": "Car", "components": [{"type": "Probe"}]}})"},
      {"scenes/S.json", sceneFile(R"([{"template": "Car", "name": "Car1", "settings": {"Probe": {}}},
                                      {"template": "Car", "name": "Car2", "settings": {}}])")}},
     {"S.json: Car1: settings.Probe", "S.json: Car2: settings"}},
    {"a template's keys are its own, not those of the scenes that use it",
     {{"templates/Car.json", R"({"template": "Car", "object": {"name": "Car", "components": [{"type": "Probe", "value": 0}]}})"},
      {"scenes/S.json", sceneFile(R"([{"template": "Car"}, {"template": "Car", "name": "Car2"}])")}},
     {"Car.json: Car: Probe.value"}},
    {"a broken file is an error, not a list of warnings",
     {{"scenes/S.json", sceneFile(R"([{"name": "A", "tag": "Untagged", "components": [{"type": "Probe", "value": "x"}]}])")}},
     {}},
};

class RestatedDefaults : public ::testing::TestWithParam<RestatedCase> {};

// Gathers the findings for all files of a case in one call and compares them with the table. The
// last row expects an empty list for a scene that cannot load, so the search must not throw over
// it either.
TEST_P(RestatedDefaults, AreNamedFileByFileWithTheObjectAndTheKey) {
    SceneFixture game;
    registerProbes(game.registry());
    for (const auto& [path, text] : GetParam().files) game.file(path, text);
    game.session().content.rescan();
    std::vector<std::string> found;
    for (const RestatedDefault& r : game.session().content.findRestatedDefaults()) {
        // The file's name alone goes into the comparison, since the folder it lies in is not known
        // to the table. The full path is checked through the message in the next step.
        found.push_back(r.file.filename().string() + ": " + r.object + ": " + r.key);
        EXPECT_EQ(r.message(), r.file.generic_string() + ": " + r.object + ": " + r.key + " restates its default");
    }
    EXPECT_EQ(found, GetParam().restated) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Content, RestatedDefaults, ::testing::ValuesIn(kRestated),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Guards against a described default drifting away from the value a component really starts with.
// One object is made for each registered type, with a block that gives only the type, and each
// setting read back from it must equal the default in the description. A newly registered type is
// covered without touching the test.
TEST(Content, ABlockWithoutSettingsLoadsEveryTypeWithTheDefaultsItsDescriptionShows) {
    Registry registry;
    registerEverything(registry);
    TempFolder folder;
    Json objects = Json::array();
    // Each object is named after its type, so a failure below names the type and the setting at
    // fault.
    for (const Description* d : registry.all())
        objects.push_back({{"name", d->name}, {"components", Json::array({{{"type", d->name}}})}});
    folder.write("scenes/S.json", Json{{"scene", "S"}, {"objects", objects}}.dump());
    Content content(registry);
    content.addFolder(folder.path());

    BuiltObjects built;
    // Objects are made first, for all roots, and settings are applied in a separate step
    // afterwards; the comparison is meaningful only after both.
    for (const ObjectSpec& root : content.scene("S").objects) ObjectBuilder::make(root, nullptr, nullptr, built);
    ObjectBuilder::applySettings(built, 0, content, "S.json");
    ASSERT_EQ(built.objects.size(), registry.all().size());
    for (const auto& object : built.objects) {
        const Component& component = *object->components().front();
        const Json described = component.description().toJson()["settings"];
        // The same index is used for the described settings and for those that read the component,
        // so the two lists have to keep the same order.
        for (size_t i = 0; i < described.size(); ++i)
            EXPECT_EQ(component.description().settings[i].dump(component), described[i]["default"])
                << object->name() << "." << described[i]["name"];
    }
}

// A text, the keys to cut from it as JSON pointers, and the exact text that must remain, spacing
// included.
struct RemovalCase {
    const char* what;
    const char* text;
    std::vector<std::string> pointers;
    const char* expected;
};

// The comma is the delicate part. Without its first key, {"a": 1, "b": 2, "c": 3} loses the comma
// after it; without its last, the comma before it. Pointers may come in any order and may lie
// inside one another, as /o/x and /o do. The number 2.50 must stay 2.50, which writing the parsed
// value out again would not ensure. In a pointer ~1 stands for a slash, so /a~1b names the key
// "a/b".
const RemovalCase kRemovals[] = {
    {"the first key goes with the spacing before the next", R"({"a": 1, "b": 2, "c": 3})", {"/a"}, R"({"b": 2, "c": 3})"},
    {"a middle key", R"({"a": 1, "b": 2, "c": 3})", {"/b"}, R"({"a": 1, "c": 3})"},
    {"the last key goes with the comma after the one before", R"({"a": 1, "b": 2, "c": 3})", {"/c"}, R"({"a": 1, "b": 2})"},
    {"a run of keys up to the end", R"({"a": 1, "b": 2, "c": 3})", {"/c", "/b"}, R"({"a": 1})"},
    {"two runs in one object", R"({"a": 1, "b": 2, "c": 3, "d": 4})", {"/a", "/c", "/d"}, R"({"b": 2})"},
    {"every key closes the object up", "{ \"a\": 1,\n  \"b\": 2 }", {"/a", "/b"}, "{}"},
    {"a pretty-printed file keeps its layout", "{\n \"a\": 1,\n \"b\": [\n  1,\n  2\n ]\n}\n", {"/b"},
     "{\n \"a\": 1\n}\n"},
    {"a key inside a list", R"({"o": [{"x": 1}, {"x": 2, "y": 2.50}]})", {"/o/1/x"}, R"({"o": [{"x": 1}, {"y": 2.50}]})"},
    {"a key inside a key that goes too", R"({"o": {"x": 1}, "p": 0})", {"/o/x", "/o"}, R"({"p": 0})"},
    {"escaped names and strings with braces", R"({"a/b": 1, "c": "}\",{"})", {"/a~1b"}, R"({"c": "}\",{"})"},
};

// The first check compares characters; the second shows that the result still parses, which also
// catches a row whose expected text is not valid JSON.
TEST(JsonText, RemovingKeysLeavesEveryOtherCharacterAsItWas) {
    for (const RemovalCase& c : kRemovals) {
        EXPECT_EQ(removeMembers(c.text, c.pointers), c.expected) << c.what;
        EXPECT_EQ(Json::parse(removeMembers(c.text, c.pointers)), Json::parse(c.expected)) << c.what;
    }
}

// Each pointer fails in its own way: a key that is not there, a list element in place of a key, an
// index past the two elements, a key absent from a nested object, and a pointer without its
// leading slash.
TEST(JsonText, APointerThatNamesNoKeyIsAnError) {
    const std::string text = R"({"a": [1, {"b": 2}]})";
    for (const std::string pointer : {"/x", "/a/0", "/a/5/b", "/a/1/c", "a"})
        EXPECT_THROW(removeMembers(text, {pointer}), JsonTextError) << pointer;
    // Here the pointer does name a key, but the text itself is broken by its trailing comma. That
    // gives the same error type, not a partly cut text.
    EXPECT_THROW(removeMembers(R"({"a": 1,})", {"/a"}), JsonTextError);
}

}  // namespace
}  // namespace hop::test
