// Bad files never crash the game. Each case puts one file of a small game into a bad state
// and runs the hopshot binary on it: the run either loads, sets the preferences store aside
// and starts from defaults, or refuses the content with status 2 and a message that names the
// file, the object and the key, in a headless run and in --check-content alike.

#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace hop::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using ::testing::HasSubstr;

// One scene and one template that between them set a value of every setting type.
const std::string kScene = R"({"scene": "Fixture", "objects": [
  {"name": "Camera", "components": [{"type": "Camera", "height": 10, "background": "#102030"}]},
  {"name": "Crate", "template": "Crate", "position": [1, 2], "settings": {"Sprite": {"order": 3}}},
  {"name": "Switch", "active": true, "tag": "Menu", "rotation": 0, "scale": [1, 1], "components": [
    {"type": "UiRect", "anchor": "top", "size": [200, 100]},
    {"type": "Slider", "positions": 2, "value": 0.5}]},
  {"name": "Label", "children": [{"name": "Caption", "components": [
    {"type": "UiRect", "offset": [0, 150], "size": [300, 60]},
    {"type": "Text", "text": "HELLO", "align": "left"}]}]},
  {"name": "Leaver", "components": [
    {"type": "UiRect", "offset": [0, 300], "size": [100, 100]},
    {"type": "Button", "onPress": {"object": "Leaver", "behaviour": "LoadScreen", "operation": "LoadNow"}},
    {"type": "LoadScreen", "sceneName": "Fixture", "SFX_PressedButton": "Crate"}]},
  {"name": "Pauser", "children": [], "components": [{"type": "GamePaused", "PausIcn": "Switch"}]}
]}
)";
// A fragment that a templateEdit case replaces has to stand here exactly once, or edited throws.
// The collider's size, for example, is the one place with [1, 1] as a size, so a second component
// written the same way would stop VectorBeyondDouble from being built. The template and its root
// object are both called Crate, which is the object name the refusals are checked for.
const std::string kTemplate = R"({"template": "Crate", "object": {"name": "Crate", "components": [
  {"type": "Sprite", "sprite": "bank_stone", "flipX": false},
  {"type": "AudioSource", "clip": "boing", "volume": 0.5},
  {"type": "SpriteAnimation", "frames": ["bank_stone", "alien"], "framesPerSecond": 4},
  {"type": "Body", "kind": "static"},
  {"type": "Collider", "shape": "box", "size": [1, 1]}
]}}
)";
// These paths are relative to the case's folder and have to agree with the test's arguments:
// content is passed as --content, data as --data-dir, and Fixture as the scene to open.
const std::string kSceneFile = "content/scenes/Fixture.json";
const std::string kTemplateFile = "content/templates/Crate.json";
const std::string kPrefsFile = "data/prefs.json";

// The outcome picks the branch of checks in the test. Content cases end as Loaded or Refused and
// preferences cases as Loaded or SetAsideWithDefaults: a bad store costs the player the stored
// values, while bad content stops the run.
enum class Outcome { Loaded, SetAsideWithDefaults, Refused };

// Cases are written as plain brace lists, so the order of these fields is part of how each case
// reads. Two neighbouring strings swapped by mistake would still compile.
struct BadFile {
    // GoogleTest wants parameter names that are unique within a suite and made of letters and
    // digits, so a new case must not use spaces, dots or dashes.
    std::string name;  // the test's name
    std::string file;  // below the case's folder, in place of the good one
    std::string bytes;
    Outcome outcome;
    /// Refused: what the message must name (file, object, key). Loaded preferences: the store
    /// the run sees, as JSON.
    std::vector<std::string> named;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in BadFile's own
// namespace. Failures then show the case's name instead of a dump of the struct, whose bytes may
// be binary.
void PrintTo(const BadFile& c, std::ostream* out) { *out << c.name; }

/// `text` with its one `from` replaced by `to`.
std::string edited(const std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    // The second search starts one character after the first hit, so an overlapping repeat is
    // found as well. Throwing here stops a case whose fragment is gone from the fixture, or has
    // become ambiguous, from running on a scene or template it did not mean to test.
    if (at == std::string::npos || text.find(from, at + 1) != std::string::npos)
        throw std::logic_error("'" + from + "' is not in the fixture exactly once");
    // With the 12 characters "height": 10 as `from`, the result is the text before them, then
    // `to`, then the text from 12 characters further on. The rest of the fixture stays byte for
    // byte the same.
    return text.substr(0, at) + to + text.substr(at + from.size());
}

// Builds a case that is the good scene with one change, so the refusal can be put down to that
// change. The strings in `named` are looked for one by one in the error output, in no set order.
BadFile sceneEdit(std::string name, const std::string& from, const std::string& to, std::vector<std::string> named) {
    return {std::move(name), kSceneFile, edited(kScene, from, to), Outcome::Refused, std::move(named)};
}
// The same for the template. The scene beside it stays the good one and refers to Crate both as an
// object's template and as a sound setting, so the run does meet the broken file.
BadFile templateEdit(std::string name, const std::string& from, const std::string& to, std::vector<std::string> named) {
    return {std::move(name), kTemplateFile, edited(kTemplate, from, to), Outcome::Refused, std::move(named)};
}
// `named` is left empty because the set-aside checks do not read it. The checks of a Loaded store
// do read its first entry, and at(0) would throw on an empty list, so GoodStore is written out in
// full instead.
BadFile prefs(std::string name, std::string bytes, Outcome outcome = Outcome::SetAsideWithDefaults) {
    return {std::move(name), kPrefsFile, std::move(bytes), outcome, {}};
}

// The length is given because the text holds zero bytes: built from the literal alone, the string
// would end before the first of them, after 8 bytes. It has to be changed together with the
// literal.
const std::string kBinary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe\x01\x02", 20);

std::vector<BadFile> contentCases() {
    // The unedited fixture comes first as the control: it shows that the scene and template load
    // as they stand, so the refusals below come from what each case changes.
    std::vector<BadFile> cases{
        {"GoodSceneAndTemplate", kSceneFile, kScene, Outcome::Loaded, {}},
        {"EmptyScene", kSceneFile, "", Outcome::Refused, {"Fixture.json", "broken JSON"}},
        {"EmptyTemplate", kTemplateFile, "", Outcome::Refused, {"Crate.json", "broken JSON"}},
        {"BinaryScene", kSceneFile, kBinary, Outcome::Refused, {"Fixture.json", "broken JSON"}},
        {"SceneIsAList", kSceneFile, "[]", Outcome::Refused, {"Fixture.json", "expected an object"}},
        {"SceneNamedOtherwise", kSceneFile, edited(kScene, R"("scene": "Fixture")", R"("scene": "Other")"),
         Outcome::Refused, {"Fixture.json", "'scene'"}},

        // A wrong value for every type of setting.
        sceneEdit("FloatAsText", R"("height": 10)", R"("height": "tall")", {"Fixture.json", "'Camera'", "'Camera.height'"}),
        sceneEdit("IntAsFraction", R"("positions": 2)", R"("positions": 2.5)", {"Fixture.json", "'Switch'", "'Slider.positions'"}),
        templateEdit("BoolAsNumber", R"("flipX": false)", R"("flipX": 0)", {"Crate.json", "'Crate'", "'Sprite.flipX'"}),
        sceneEdit("TextAsNumber", R"("text": "HELLO")", R"("text": 5)", {"Fixture.json", "'Label/Caption'", "'Text.text'"}),
        sceneEdit("Vector2TooShort", R"("size": [200, 100])", R"("size": [200])", {"Fixture.json", "'Switch'", "'UiRect.size'"}),
        sceneEdit("ColourAsWord", R"("#102030")", R"("blue")", {"Fixture.json", "'Camera'", "'Camera.background'"}),
        sceneEdit("ChoiceNotOffered", R"("anchor": "top")", R"("anchor": "up")", {"Fixture.json", "'Switch'", "'UiRect.anchor'"}),
        sceneEdit("SceneAsNumber", R"("sceneName": "Fixture")", R"("sceneName": 3)", {"Fixture.json", "'Leaver'", "'LoadScreen.sceneName'"}),
        sceneEdit("TemplateAsNumber", R"("SFX_PressedButton": "Crate")", R"("SFX_PressedButton": 7)",
                  {"Fixture.json", "'Leaver'", "'LoadScreen.SFX_PressedButton'"}),
        templateEdit("SpriteAsNumber", R"("sprite": "bank_stone")", R"("sprite": 5)", {"Crate.json", "'Crate'", "'Sprite.sprite'"}),
        templateEdit("SoundAsBool", R"("clip": "boing")", R"("clip": true)", {"Crate.json", "'Crate'", "'AudioSource.clip'"}),
        templateEdit("SpriteListAsText", R"(["bank_stone", "alien"])", R"("alien")",
                     {"Crate.json", "'Crate'", "'SpriteAnimation.frames'"}),
        sceneEdit("ObjectAsNumber", R"("PausIcn": "Switch")", R"("PausIcn": 5)", {"Fixture.json", "'Pauser'", "'GamePaused.PausIcn'"}),
        sceneEdit("BindingAsText", R"({"object": "Leaver", "behaviour": "LoadScreen", "operation": "LoadNow"})", R"("LoadNow")",
                  {"Fixture.json", "'Leaver'", "'Button.onPress'"}),
        // ...and for every key of an object.
        sceneEdit("NameAsNumber", R"("name": "Label")", R"("name": 4)", {"Fixture.json", "'name'"}),
        sceneEdit("TagAsNumber", R"("tag": "Menu")", R"("tag": 4)", {"Fixture.json", "'Switch'", "'tag'"}),
        sceneEdit("ActiveAsText", R"("active": true)", R"("active": "yes")", {"Fixture.json", "'Switch'", "'active'"}),
        sceneEdit("PositionAsText", R"("position": [1, 2])", R"("position": "1,2")", {"Fixture.json", "'Crate'", "'position'"}),
        sceneEdit("RotationAsText", R"("rotation": 0)", R"("rotation": "up")", {"Fixture.json", "'Switch'", "'rotation'"}),
        sceneEdit("ScaleAsBool", R"("scale": [1, 1])", R"("scale": true)", {"Fixture.json", "'Switch'", "'scale'"}),
        sceneEdit("ComponentsAsObject", R"("components": [{"type": "GamePaused", "PausIcn": "Switch"}])",
                  R"("components": {"type": "GamePaused"})", {"Fixture.json", "'Pauser'", "'components'"}),
        sceneEdit("ChildrenAsText", R"("children": [])", R"("children": "none")", {"Fixture.json", "'Pauser'", "'children'"}),
        sceneEdit("SettingsAsList", R"("settings": {"Sprite": {"order": 3}})", R"("settings": [3])",
                  {"Fixture.json", "'Crate'", "'settings'"}),

        // Unknown keys and names.
        sceneEdit("UnknownObjectKey", R"("tag": "Menu")", R"("tag": "Menu", "colour": 1)", {"Fixture.json", "'Switch'", "'colour'"}),
        sceneEdit("UnknownSetting", R"("height": 10)", R"("heigth": 10)", {"Fixture.json", "'Camera'", "heigth"}),
        sceneEdit("UnknownFileKey", R"("objects": [)", R"("objekts": [], "objects": [)", {"Fixture.json", "'objekts'"}),
        templateEdit("UnknownTemplateKey", R"("object": {)", R"("objet": 1, "object": {)", {"Crate.json", "'objet'"}),
        sceneEdit("UnknownComponent", R"("type": "Camera")", R"("type": "Camara")", {"Fixture.json", "'Camera'", "Camara"}),
        sceneEdit("MissingTemplate", R"("template": "Crate")", R"("template": "Crates")", {"Fixture.json", "'Crate'", "'template'"}),
        templateEdit("MissingSprite", R"("sprite": "bank_stone")", R"("sprite": "bank_stones")",
                     {"Crate.json", "'Crate'", "'Sprite.sprite'", "bank_stones"}),
        templateEdit("MissingSound", R"("clip": "boing")", R"("clip": "boinng")", {"Crate.json", "'Crate'", "'AudioSource.clip'"}),
        sceneEdit("MissingObject", R"("PausIcn": "Switch")", R"("PausIcn": "Swatch")", {"Fixture.json", "'Pauser'", "'GamePaused.PausIcn'"}),
        sceneEdit("MissingOperation", R"("operation": "LoadNow")", R"("operation": "LoadLater")",
                  {"Fixture.json", "'Leaver'", "'Button.onPress'"}),

        // Numbers beyond a 32-bit float's range or a double's, where a number or a whole
        // number is read, and in a key that is no setting.
        sceneEdit("FloatBeyondDouble", R"("height": 10)", R"("height": 1e400)",
                  {"Fixture.json", "'Camera'", "'Camera.height'", "1e400"}),
        sceneEdit("FloatBeyondDoubleNegative", R"("height": 10)", R"("height": -1e400)",
                  {"Fixture.json", "'Camera'", "'Camera.height'", "out of range"}),
        sceneEdit("FloatBeyondSingle", R"("height": 10)", R"("height": 1e39)",
                  {"Fixture.json", "'Camera'", "'Camera.height'", "32-bit float"}),
        sceneEdit("WholeNumberBeyondDouble", R"("positions": 2)", R"("positions": 1e400)",
                  {"Fixture.json", "'Switch'", "'Slider.positions'", "out of range"}),
        templateEdit("VectorBeyondDouble", R"("size": [1, 1])", R"("size": [1, 1e400])",
                     {"Crate.json", "'Crate'", "'Collider.size'", "out of range"}),
        sceneEdit("PositionBeyondSingle", R"("position": [1, 2])", R"("position": [1, 1e39])",
                  {"Fixture.json", "'Crate'", "'position'"}),
        sceneEdit("PositionBeyondDouble", R"("position": [1, 2])", R"("position": [1, 1e400])",
                  {"Fixture.json", "'Crate'", "'position'"}),
    };
    // Objects nested far past any real scene's depth: refused before the loader runs out of stack.
    {
        // Openings and closings grow side by side, one of each a level, so the result is
        // well-formed JSON and is refused for its depth, not its syntax. Two levels would give L0
        // holding L1 holding Leaf, followed by two closings.
        std::string nested, closing;
        for (int i = 0; i < 20000; ++i) {
            nested += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
            closing += "]}";
        }
        std::string deep = kScene;
        const std::string last = R"({"name": "Pauser", )";
        // The nest goes in just before the Pauser object, with a comma between them, and the
        // Pauser's opening text is put back after it. If that text were changed in kScene, find
        // would return npos and replace would throw std::out_of_range.
        deep.replace(deep.find(last), last.size(), nested + R"({"name": "Leaf"})" + closing + ", " + last);
        // The message has to name L200, the 201st level counting L0 as the first, so this case
        // also pins the depth at which loading gives up. The quotes inside the string keep a name
        // such as L2000 from matching.
        cases.push_back({"ObjectsNestedTwentyThousandDeep", kSceneFile, deep, Outcome::Refused,
                         {"Fixture.json", "'L200'", "'children'", "nest deeper"}});
    }
    // Cut short at several points, as a crash while saving would leave it.
    for (size_t cut : {size_t{1}, kScene.size() / 4, kScene.size() / 2, kScene.size() - 3})
        cases.push_back({"SceneCutAfter" + std::to_string(cut) + "Bytes", kSceneFile, kScene.substr(0, cut),
                         Outcome::Refused, {"Fixture.json", "broken JSON"}});
    // Three bytes off the end take the final newline and the last two closing braces. Taking off
    // the newline alone would leave valid JSON, and the case would then load.
    for (size_t cut : {kTemplate.size() / 3, kTemplate.size() - 3})
        cases.push_back({"TemplateCutAfter" + std::to_string(cut) + "Bytes", kTemplateFile, kTemplate.substr(0, cut),
                         Outcome::Refused, {"Crate.json", "broken JSON"}});
    return cases;
}

// The bad stores here fail in their numbers, their value types or their structure. Notation counts
// as well as value: 1.0, 1e3 and -0 are whole numbers, yet each is expected to be set aside.
// 2147483648 is one more than the largest 32-bit signed integer. A repeated key is listed because
// a plain parse with the JSON library would accept it.
std::vector<BadFile> preferencesCases() {
    const std::string store = "{\n  \"MusicOn\": 1,\n  \"TopScore\": 12\n}\n";
    std::vector<BadFile> cases{
        {"GoodStore", kPrefsFile, store, Outcome::Loaded, {R"({"MusicOn": 1, "TopScore": 12})"}},
        prefs("BeyondDouble", R"({"TopScore": 1e400})"),
        prefs("BeyondDoubleNegative", R"({"TopScore": -1e400})"),
        prefs("BeyondInt32", R"({"TopScore": 2147483648})"),
        prefs("BeyondInt64", R"({"TopScore": 123456789012345678901234567890})"),
        prefs("NegativeZero", R"({"TopScore": -0})"),
        prefs("WholeWithAPoint", R"({"TopScore": 1.0})"),
        prefs("Fraction", R"({"TopScore": 1.5})"),
        prefs("Exponent", R"({"TopScore": 1e3})"),
        prefs("Text", R"({"TopScore": "12"})"),
        prefs("Bool", R"({"MusicOn": true})"),
        prefs("Null", R"({"MusicOn": null})"),
        prefs("NestedObject", R"({"TopScore": {"value": 12}})"),
        prefs("NestedList", R"({"TopScore": [12]})"),
        prefs("DuplicateKey", R"({"TopScore": 12, "TopScore": 13})"),
        prefs("TopLevelList", "[1, 2]"),
        prefs("Empty", ""),
        prefs("Binary", kBinary),
    };
    // The store is 37 bytes long, so the cuts leave 1, 18 and 34 bytes: the opening brace, the
    // text up to the end of the MusicOn line, and all but the last newline, brace and newline. The
    // length goes into the case name, so two cuts of equal length would clash.
    for (size_t cut : {size_t{1}, store.size() / 2, store.size() - 3})
        cases.push_back(prefs("StoreCutAfter" + std::to_string(cut) + "Bytes", store.substr(0, cut)));
    return cases;
}

class BadFiles : public ::testing::TestWithParam<BadFile> {
protected:
    // Both good files are written first and the case's file last, so that a bad scene or template
    // replaces its good version; the other way round, the good one would win. A preferences case
    // adds a third file and leaves the content good, and a content case runs with no store at all.
    void SetUp() override {
        folder.write(kSceneFile, kScene);
        folder.write(kTemplateFile, kTemplate);
        folder.write(GetParam().file, GetParam().bytes);
    }
    ProcessResult run(std::vector<std::string> args) { return runHopshot(std::move(args), folder.path()); }

    // GoogleTest builds a new fixture object for each case, so each gets a folder of its own and
    // no prefs.json or prefs.json.bad is carried over from another.
    TempFolder folder;
};

TEST_P(BadFiles, LoadOrAreSetAsideOrAreRefusedNamingWhatIsWrong) {
    const BadFile& c = GetParam();
    const fs::path data = folder.path() / "data";
    // The dash sends the state dump to standard output, where the checks below parse it as JSON.
    // Messages are looked for in the error output, so the two must not be mixed.
    const ProcessResult r = run({"--headless", "--content", (folder.path() / "content").string(), "--scene", "Fixture",
                                 "--data-dir", data.string(), "--frames", "3", "--dump-state", "-"});
    switch (c.outcome) {
        case Outcome::Loaded: {
            // ASSERT rather than EXPECT: after a failed run there may be no state to parse, and
            // going on would bury the real error, which is printed here, under a parse exception.
            ASSERT_EQ(r.status, 0) << r.err;
            const Json state = Json::parse(r.out);
            EXPECT_EQ(state["scene"], "Fixture");
            if (c.file == kPrefsFile) {
                // Both sides are parsed first, so key order and spacing do not matter, but a
                // missing, extra or changed value does.
                EXPECT_EQ(state["prefs"], Json::parse(c.named.at(0)));
            }
            // Holds for good content and for a good store: a run that loads must not set anything
            // aside.
            EXPECT_FALSE(fs::exists(data / "prefs.json.bad"));
            break;
        }
        case Outcome::SetAsideWithDefaults: {
            ASSERT_EQ(r.status, 0) << r.err;
            // Starting from defaults shows as an empty object: not one value of the bad store may
            // be taken over, not even from a store cut off after a readable first entry.
            EXPECT_EQ(Json::parse(r.out)["prefs"], Json::object());
            // The kept copy must match byte for byte, zero bytes and the empty store included, so
            // that what the player had can still be looked at or recovered by hand.
            EXPECT_EQ(readFile(data / "prefs.json.bad"), c.bytes);
            EXPECT_THAT(r.err, HasSubstr("kept it as " + (data / "prefs.json.bad").string()));
            break;
        }
        case Outcome::Refused: {
            EXPECT_EQ(r.status, 2) << r.err;
            // EXPECT lets the loop go on after a miss, so one run reports all the pieces that the
            // message lacks.
            for (const std::string& piece : c.named) EXPECT_THAT(r.err, HasSubstr(piece));
            // The same folder is then checked without opening a scene by name. Status and pieces
            // must agree with the run above, so a fault that only one of the two ways notices
            // fails the case.
            const ProcessResult check = run({"--check-content", (folder.path() / "content").string()});
            EXPECT_EQ(check.status, 2) << check.err;
            for (const std::string& piece : c.named) EXPECT_THAT(check.err, HasSubstr(piece));
            break;
        }
    }
}

// Without this, GoogleTest would number the cases. With it a test ends in its case's name, such as
// EmptyScene, and can be picked by that name in a filter.
std::string caseName(const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; }

// The two lists run through the same test body under different prefixes, so a case name has to be
// unique only within its own list, and a filter on Content or Preferences runs one kind alone.
INSTANTIATE_TEST_SUITE_P(Content, BadFiles, ::testing::ValuesIn(contentCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Preferences, BadFiles, ::testing::ValuesIn(preferencesCases()), caseName);

}  // namespace
}  // namespace hop::test
