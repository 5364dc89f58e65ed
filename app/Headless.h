#pragma once
// The command-line modes that need no window: headless runs, --describe, --check-content.

#include "app/CommandLine.h"

#include <ostream>

namespace hop {

/// Exit status 0 on success, 2 on bad arguments or content (with a message on `err`).
int runHeadless(const CommandLine& command, std::ostream& out, std::ostream& err);
int describeEverything(std::ostream& out);
int checkContent(const CommandLine& command, std::ostream& out, std::ostream& err);

}  // namespace hop
