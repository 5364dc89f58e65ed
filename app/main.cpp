// hopshot: the game, its headless runner and its content tools.

#include "app/CommandLine.h"
#include "app/ContentTools.h"
#include "app/Headless.h"
#include "app/Window.h"

#include <iostream>

// Turns the arguments into a command and hands it to the function its mode selects, whose result
// becomes the exit status.
int main(int argc, char** argv) {
    using namespace hop;
    CommandLine command;
    try {
        command = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        // Bad usage prints the help text on the error stream and ends with 2; help that was asked
        // for goes to standard output and ends with 0.
        std::cerr << "hopshot: " << e.what() << '\n' << kUsage;
        return 2;
    }
    switch (command.mode) {
        case CommandLine::Mode::Help: std::cout << kUsage; return 0;
        case CommandLine::Mode::Describe: return describeEverything(std::cout);
        case CommandLine::Mode::CheckContent: return checkContent(command, std::cout, std::cerr);
        case CommandLine::Mode::FormatReference: return writeFormatReference(std::cout);
        case CommandLine::Mode::StripDefaults: return stripDefaults(command, std::cout, std::cerr);
        case CommandLine::Mode::Headless: return runHeadless(command, std::cout, std::cerr);
        case CommandLine::Mode::Play: return runWindowed(command, std::cerr);
    }
    // Every case above returns, so only a mode value without a case gets here.
    return 0;
}
