#pragma once
// The shooter's stages as a player meets them: a built-in scene run headless by the hopshot
// binary with scripted keys and taps, read back from the trace and the state dump.

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace hop::test {

using Json = nlohmann::json;

/// One line of an input script: the event at `t` seconds.
inline std::string at(double t, const std::string& what) {
    char when[32];
    std::snprintf(when, sizeof when, "%.4f ", t);
    return when + what + "\n";
}

/// A player who keeps firing (a press every `pressEvery` seconds) and sweeps the cannon from side
/// to side, from `from` to `until` seconds.
inline std::string busyPlayer(double from, double until, double pressEvery = 0.15) {
    std::string script;
    for (double t = from; t < until; t += pressEvery) script += at(t, "key space");
    char key = 'a';
    for (double t = from; t + 1 <= until; t += 1, key = key == 'a' ? 'd' : 'a') {
        script += at(t, std::string("key-down ") + key);
        script += at(t + 1, std::string("key-up ") + key);
    }
    return script;
}

inline bool startsWith(const Json& text, const char* prefix) {
    return text.is_string() && text.get<std::string>().rfind(prefix, 0) == 0;
}

class ShooterStageRun : public ::testing::Test {
protected:
    // Plays the scene with the input script, keeping the trace's events and the final state.
    void play(const std::string& script, double seconds, const std::string& scene = "Shooter1", int seed = 7) {
        folder.write("input.txt", script);
        const auto trace = folder.path() / "trace.jsonl";
        const auto dumpFile = folder.path() / "dump.json";
        const int status = runHopshot({"--headless", "--scene", scene, "--seconds", std::to_string(seconds), "--seed",
                                       std::to_string(seed), "--data-dir", folder.path().string(), "--input",
                                       (folder.path() / "input.txt").string(), "--trace", trace.string(),
                                       "--dump-state", dumpFile.string()},
                                      folder.path()).status;
        ASSERT_EQ(status, 0);
        events = readTrace(trace);
        dump = Json::parse(readFile(dumpFile));
    }

    std::vector<Json> all(const std::string& ev, const std::function<bool(const Json&)>& keep = nullptr) const {
        std::vector<Json> found;
        for (const Json& e : events)
            if (e["ev"] == ev && (!keep || keep(e))) found.push_back(e);
        return found;
    }
    std::vector<Json> made(const std::string& templateName) const {
        return all("create", [&](const Json& e) { return e["template"] == templateName; });
    }
    std::vector<Json> calls(const std::string& op) const {
        return all("call", [&](const Json& e) { return e["op"] == op; });
    }
    std::vector<Json> sounds(const std::string& clip) const {
        return all("sound", [&](const Json& e) { return e["clip"] == clip; });
    }
    std::vector<Json> switched(const std::string& name, bool on) const {
        return all("active", [&](const Json& e) { return e["name"] == name && e["on"] == on; });
    }
    std::vector<Json> scenes() const { return all("scene"); }

    /// The last text written into the named label, or what the state dump shows there.
    std::string textOf(const std::string& label) const {
        std::string shown;
        for (const Json& e : all("text", [&](const Json& e) { return e["name"] == label; })) shown = e["text"];
        if (shown.empty())
            for (const Json& o : dump["objects"])
                if (o["name"] == label && o.contains("text")) shown = o["text"];
        return shown;
    }

    /// The objects of the final state with this tag, or this name.
    std::vector<Json> tagged(const std::string& tag) const {
        std::vector<Json> found;
        for (const Json& o : dump["objects"])
            if (o["tag"] == tag) found.push_back(o);
        return found;
    }
    Json named(const std::string& name) const {
        for (const Json& o : dump["objects"])
            if (o["name"] == name) return o;
        ADD_FAILURE() << "no object named " << name << " at the end of the run";
        return Json::object();
    }

    /// When the game-over display came on, or -1.
    double gameOverAt() const {
        const auto on = switched("GameOverDisplay", true);
        return on.empty() ? -1 : on.front()["t"].get<double>();
    }

    TempFolder folder;
    std::vector<Json> events;
    Json dump;
};

}  // namespace hop::test
