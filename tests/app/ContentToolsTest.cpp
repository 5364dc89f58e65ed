// The content tools: the format reference in docs/ is the one the descriptions give, and
// taking restated defaults out of content files keeps their layout and how they play.

#include "app/ContentTools.h"
#include "app/Game.h"
#include "engine/content/Content.h"
#include "tests/engine/Probe.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace hop::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Holds the generated format page, the shipped content and the command-line tools to the same
// component descriptions. The first three tests work in process: one compares the page on disk
// with a fresh one, one searches the shipped content for settings equal to their defaults, and one
// feeds hand-edited entries to the page writer. The last two start the hopshot binary on temporary
// folders and judge it by exit status, error text and the files left behind. Stripping rewrites
// files in place, so the run used for comparison has to come first.
TEST(FormatReference, TheFileInDocsIsTheOneTheDescriptionsGive) {
    std::ostringstream generated;
    ASSERT_EQ(writeFormatReference(generated), 0);
    // Steps from the content folder to its sibling docs folder. A trailing slash on the content
    // path would break this, since parent_path would then drop only the slash.
    const std::filesystem::path file = std::filesystem::path(HOPSHOT_CONTENT_DIR).parent_path() / "docs" / "content-format.md";
    const std::string written = readFile(file);
    if (written == generated.str()) return;
    // Name the first line that differs rather than printing two whole pages.
    std::istringstream a(written), b(generated.str());
    std::string lineA, lineB;
    int line = 1;
    while (std::getline(a, lineA) && std::getline(b, lineB) && lineA == lineB) ++line;
    ADD_FAILURE() << "docs/content-format.md is stale (first difference on line " << line << ": '" << lineA
                  << "', the descriptions give '" << lineB << "'). Regenerate it with scripts/docs "
                  << "(hopshot --format-reference > docs/content-format.md).";
}

// A designer reads each setting once: the shipped scenes and templates leave every default out.
TEST(ShippedContent, RestatesNoDefault) {
    Registry registry;
    registerEverything(registry);
    Content content(registry);
    content.addFolder(HOPSHOT_CONTENT_DIR);
    // Stops here on invalid content, so the search for defaults below runs only on content that
    // passed its checks.
    ASSERT_THAT(content.checkAll(), ::testing::IsEmpty());
    for (const RestatedDefault& restated : content.findRestatedDefaults())
        ADD_FAILURE() << restated.message() << " (take it out with hopshot --strip-defaults content)";
}

TEST(FormatReference, ShowsWhateverADescriptionHolds) {
    Registry registry;
    registerProbes(registry);
    Probe::sharedCounter = 5;  // the reference shows the value the application starts with
    std::vector<Json> entries = referenceEntries(registry);
    // Collecting the entries puts the shared field back to its start value as a side effect: the 5
    // set above becomes 0, and the page row checked below shows 0 too.
    EXPECT_EQ(Probe::sharedCounter, 0);
    // Fields a description may learn to hold: operations with arguments, contact interests.
    Json& probe = entries[1];
    // The edits below go through a reference into entries, so the name is checked first: a changed
    // order would otherwise alter another component's entry.
    ASSERT_EQ(probe["name"], "Probe");
    // Json::array forces the outer braces to be a list; nlohmann turns a brace list made only of
    // pairs that start with strings into an object.
    probe["operations"] = Json::array({{{"name", "Wait"}, {"arguments", {{{"name", "seconds"}, {"type", "float"}}}}}});
    probe["contacts"] = Json::array({{{"name", "trigger"}, {"with", "Player"}}});
    std::ostringstream out;
    writeFormatReference(entries, out);
    const std::string page = out.str();

    // The separator follows EarlyProbe but not Probe, the last link in the index.
    EXPECT_THAT(page, HasSubstr("[EarlyProbe](#earlyprobe) ·\n[Probe](#probe)\n"));
    EXPECT_THAT(page, HasSubstr("### EarlyProbe\n\n- Priority: `-100`\n"));
    for (const char* row : {"| `label` | text | `\"\"` |", "| `spawn` | template | `null` |", "| `delay` | float | `0.0` |",
                            "| `value` | int | `0` |", "| `sharedCounter` | int | `0` |",
                            "| `sharedFlag` | bool | `false` |",
                            "| `Wait` | `[{\"name\": \"seconds\", \"type\": \"float\"}]` |",
                            "| `trigger` | Player |"})
        EXPECT_THAT(page, HasSubstr(row)) << row;
    for (const char* heading : {"| name | type | default |", "| name | type | start value |", "| name | arguments |",
                                "**Contacts**", "**Operations**: `Mark`, `A`, `B`, `C`, `Again`"})
        EXPECT_THAT(page, HasSubstr(heading)) << heading;
}

// One scene written with a line per object, one template pretty-printed, both restating
// defaults: some in override blocks that are left empty and go, some in component blocks that
// stay without settings.
const char* const kScene = R"({
  "scene": "Fixture",
  "objects": [
    {"name": "Camera", "position": [0, 0], "components": [{"type": "Camera", "height": 12, "background": [0, 0, 0, 1]}]},
    {"template": "Ball", "name": "Ball1", "position": [1, 2], "settings": {"Body": {"gravityScale": 0.50, "kind": "dynamic"}, "Sprite": {"flipX": false}}},
    {"template": "Ball", "name": "Ball2", "tag": "Untagged", "settings": {"Sprite": {"color": "#ffffff"}, "Collider": {"radius": 0.25}}}
  ]
}
)";
// An object made from a template is compared with the template: Ball1's 0.50 equals the template's
// 0.5 as a number and goes, and its emptied settings block goes too. Ball2 keeps the tag
// "Untagged" because the template says "Ball", and keeps radius 0.25 because the template gives
// 0.5.
const char* const kSceneStripped = R"({
  "scene": "Fixture",
  "objects": [
    {"name": "Camera", "components": [{"type": "Camera", "height": 12}]},
    {"template": "Ball", "name": "Ball1", "position": [1, 2]},
    {"template": "Ball", "name": "Ball2", "tag": "Untagged", "settings": {"Collider": {"radius": 0.25}}}
  ]
}
)";
const char* const kTemplate = R"({
 "template": "Ball",
 "object": {
  "name": "Ball",
  "tag": "Ball",
  "components": [
   {
    "type": "Body",
    "kind": "dynamic",
    "gravityScale": 0.5
   },
   {
    "type": "Collider",
    "shape": "circle",
    "radius": 0.5
   },
   {
    "type": "Sprite",
    "pixelsPerUnit": 16
   }
  ]
 }
}
)";
// Here gravityScale 0.5 stays, since it differs from the component's own default. Removing the
// last key of a block also removes the comma before it, and Sprite keeps its type line because
// that line is what adds the component.
const char* const kTemplateStripped = R"({
 "template": "Ball",
 "object": {
  "name": "Ball",
  "tag": "Ball",
  "components": [
   {
    "type": "Body",
    "gravityScale": 0.5
   },
   {
    "type": "Collider",
    "shape": "circle"
   },
   {
    "type": "Sprite"
   }
  ]
 }
}
)";

TEST(StripDefaults, TakesOutEveryRestatedKeyAndTheContentPlaysAsBefore) {
    TempFolder scratch, content;
    content.write("scenes/Fixture.json", kScene);
    content.write("templates/Ball.json", kTemplate);
    // Plays the fixture with a fixed seed and frame count and returns trace and state dump joined,
    // so one comparison covers both. The name keeps the two runs' output files apart.
    auto play = [&](const std::string& name) {
        const auto trace = scratch.path() / (name + ".jsonl"), dump = scratch.path() / (name + ".json");
        const ProcessResult r = runHopshot(headlessFixtureArgs(content.path(), scratch.path(),
                                                               {"--frames", "90", "--seed", "3", "--trace", trace.string(),
                                                                "--dump-state", dump.string()}),
                                           scratch.path());
        // A fatal assertion needs a function returning void, so this lambda can only record the
        // failure and go on.
        EXPECT_EQ(r.status, 0) << r.err;
        return readFile(trace) + readFile(dump);
    };
    const std::string before = play("before");

    const ProcessResult warned = runHopshot({"--check-content", content.path().string()}, scratch.path());
    EXPECT_EQ(warned.status, 0) << "restated defaults are warnings";
    EXPECT_THAT(warned.err, HasSubstr("Fixture.json: Ball1: Body.kind restates its default"));
    EXPECT_THAT(warned.err, HasSubstr("Ball.json: Ball: Collider.radius restates its default"));

    const ProcessResult stripped = runHopshot({"--strip-defaults", content.path().string()}, scratch.path());
    ASSERT_EQ(stripped.status, 0) << stripped.err;
    EXPECT_EQ(readFile(content.path() / "scenes/Fixture.json"), kSceneStripped);
    EXPECT_EQ(readFile(content.path() / "templates/Ball.json"), kTemplateStripped);
    // The folder now holds the stripped files, so equal output shows that the removed keys changed
    // nothing in these 90 frames.
    EXPECT_EQ(play("after"), before);

    const ProcessResult clean = runHopshot({"--check-content", content.path().string()}, scratch.path());
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_THAT(clean.err, Not(HasSubstr("restates")));
}

TEST(StripDefaults, LeavesBrokenContentAlone) {
    TempFolder scratch, content;
    const std::string broken = R"({"scene": "Fixture", "objects": [{"name": "A", "tag": "Untagged", "active": 1}]})";
    content.write("scenes/Fixture.json", broken);
    const ProcessResult r = runHopshot({"--strip-defaults", content.path().string()}, scratch.path());
    // Restated defaults alone leave the status at 0; content that fails its check gives 2, and the
    // file must stay byte for byte as written.
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr("key 'active'"));
    EXPECT_EQ(readFile(content.path() / "scenes/Fixture.json"), broken);
}

}  // namespace
}  // namespace hop::test
