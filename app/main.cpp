// hopshot: the game, its headless runner and its content tools.

#include "app/CommandLine.h"
#include "app/Headless.h"

#include <iostream>

int main(int argc, char** argv) {
    using namespace hop;
    CommandLine command;
    try {
        command = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        std::cerr << "hopshot: " << e.what() << '\n' << kUsage;
        return 2;
    }
    switch (command.mode) {
        case CommandLine::Mode::Help: std::cout << kUsage; return 0;
        case CommandLine::Mode::Describe: return describeEverything(std::cout);
        case CommandLine::Mode::CheckContent: return checkContent(command, std::cout, std::cerr);
        case CommandLine::Mode::Headless: return runHeadless(command, std::cout, std::cerr);
        case CommandLine::Mode::Play: {
            // Until the window lands, play runs the scene headless for ten seconds and tells
            // what happened.
            command.mode = CommandLine::Mode::Headless;
            command.seconds = 10;
            if (command.dumpStateFile.empty()) command.dumpStateFile.assign(1, '-');
            std::cerr << "hopshot: no window in this build yet; running '" << command.scene
                      << "' headless for 10 seconds\n";
            return runHeadless(command, std::cout, std::cerr);
        }
    }
    return 0;
}
