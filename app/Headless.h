#pragma once
// The command-line modes that need no window: headless runs and --describe (the content
// tools are in ContentTools.h).

#include "app/CommandLine.h"

#include <ostream>

namespace hop {

/// Exit status 0 on success, 2 on bad arguments or content (with a message on `err`).
int runHeadless(const CommandLine& command, std::ostream& out, std::ostream& err);
int describeEverything(std::ostream& out);

}  // namespace hop
