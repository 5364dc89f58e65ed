#include "tests/support/TestSupport.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace hop::test {

TempFolder::TempFolder() {
    std::random_device seed;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("hopshot-test-" + std::to_string(seed()));
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("no temporary folder could be made");
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempFolder::write(const std::string& relative, const std::string& text) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

TestGame::TestGame() = default;

void TestGame::scene(const std::string& name, const std::string& objectsJson) const {
    folder.write("scenes/" + name + ".json", "{\"scene\": \"" + name + "\", \"objects\": " + objectsJson + "}\n");
}

void TestGame::templ(const std::string& name, const std::string& objectJson) const {
    folder.write("templates/" + name + ".json", "{\"template\": \"" + name + "\", \"object\": " + objectJson + "}\n");
}

Session& TestGame::game(uint64_t seed) {
    if (!session) {
        SessionOptions options;
        options.builtInContent = false;
        options.contentFolders.push_back(folder.path());
        options.world.seed = seed;
        options.world.echoLog = false;
        session = std::make_unique<Session>(options);
    }
    return *session;
}

World& TestGame::start(const std::string& sceneName) {
    game().content.rescan();  // pick up the files the test wrote
    session->world->start(sceneName);
    return *session->world;
}

void TestGame::frames(int count, float dt) {
    for (int i = 0; i < count; ++i) session->world->runFrame(dt);
}

}  // namespace hop::test
