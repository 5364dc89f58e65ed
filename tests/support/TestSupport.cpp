/*
 * Runs the hopshot binary as a child process and reads back what it left on disk. runHopshot sends
 * both output streams to files in the scratch folder and loads them once the child has ended;
 * readTrace turns a trace file into events through the same readFile. TempFolder gives a test a
 * directory of its own for such files.
 */
#include "tests/support/TestSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <random>
#include <stdexcept>

extern char** environ;

namespace hop::test {

ProcessResult runHopshot(std::vector<std::string> args, const std::filesystem::path& scratch,
                         std::chrono::milliseconds stopAfter) {
    // Files, unlike pipes, can't fill up and block a child whose output is read only after it
    // exits. The scratch folder must already exist, since O_CREAT makes only the file.
    const auto outFile = scratch / "stdout.txt", errFile = scratch / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    args.insert(args.begin(), HOPSHOT_BINARY);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ProcessResult r;
    if (posix_spawn(&pid, HOPSHOT_BINARY, &actions, nullptr, argv.data(), environ) == 0) {
        if (stopAfter.count() > 0) {
            std::this_thread::sleep_for(stopAfter);
            // The child stays unreaped until waitpid, so pid can't have passed to another process
            // even if the run ended early.
            kill(pid, SIGTERM);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // Death by signal follows the shell's convention: SIGTERM is 15, giving 143. A failed
        // spawn leaves -1.
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    r.out = readFile(outFile);
    r.err = readFile(errFile);
    return r;
}

std::vector<std::string> headlessFixtureArgs(const std::filesystem::path& content, const std::filesystem::path& scratch,
                                             std::vector<std::string> extra) {
    std::vector<std::string> args{"--headless", "--content", content.string(), "--scene", "Fixture",
                                  "--data-dir", (scratch / "data").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<nlohmann::json> readTrace(const std::filesystem::path& file) {
    std::vector<nlohmann::json> events;
    // A missing file gives no events, but a line cut off midway makes parse throw.
    std::istringstream lines(readFile(file));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) events.push_back(nlohmann::json::parse(line));
    return events;
}

TempFolder::TempFolder() {
    std::random_device seed;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("hopshot-test-" + std::to_string(seed()));
        std::error_code ec;
        // False when the name is already taken, so an existing folder is not shared and another
        // number is tried.
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("no temporary folder could be made");
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

void TempFolder::write(const std::string& relative, const std::string& text) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace hop::test
