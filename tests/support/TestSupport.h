#pragma once
// Shared fixtures for the tests: a throw-away content folder and a session built on it.

#include "app/Session.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hop::test {

/// What a run of the hopshot binary left: its exit status and what it printed.
struct ProcessResult {
    int status = -1;
    std::string out, err;
};

/// Runs the hopshot binary with these arguments, keeping its output in files under `scratch`.
/// With `stopAfter` it is sent SIGTERM (what closing the window sends) that long after it started.
ProcessResult runHopshot(std::vector<std::string> args, const std::filesystem::path& scratch,
                         std::chrono::milliseconds stopAfter = {});

/// Arguments for a headless run of the scene "Fixture" from the content folder `content`, with
/// its data under `scratch`/data, followed by `extra`.
std::vector<std::string> headlessFixtureArgs(const std::filesystem::path& content, const std::filesystem::path& scratch,
                                             std::vector<std::string> extra);

/// The whole file as text; empty when it cannot be read.
std::string readFile(const std::filesystem::path& file);

/// A temporary folder that is removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    /// Writes a file below the folder, making folders as needed.
    void write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path path_;
};

/// A content folder of scenes and templates written by a test, and a session that runs it
/// (without the built-in content, with preferences in memory).
class TestGame {
public:
    TestGame();
    void scene(const std::string& name, const std::string& objectsJson) const;
    void templ(const std::string& name, const std::string& objectJson) const;
    void file(const std::string& relative, const std::string& text) const { folder.write(relative, text); }
    /// The session, built on first use; register test types on its registry before start().
    Session& game(uint64_t seed = 1);
    /// Loads `sceneName` into the session.
    World& start(const std::string& sceneName);
    World& world() { return *game().world; }
    void frames(int count, float dt = 1.0f / 60.0f);

    TempFolder folder;
    std::unique_ptr<Session> session;
};

}  // namespace hop::test
