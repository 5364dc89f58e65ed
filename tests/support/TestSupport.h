#pragma once
// Shared helpers for the tests: runs of the hopshot binary, files, and a throw-away folder.

#include <nlohmann/json.hpp>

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

/// The events of a trace file a run wrote, one JSON object a line, in order.
std::vector<nlohmann::json> readTrace(const std::filesystem::path& file);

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

}  // namespace hop::test
