#pragma once
// The content tools of the command line: checking the content, printing the format reference
// and taking restated defaults out of content files.

#include "app/CommandLine.h"

#include <ostream>

namespace hop {

/// --check-content [DIR]: every broken file on `err` (exit status 2), then every key that
/// restates its default, as a warning (exit status stays 0).
int checkContent(const CommandLine& command, std::ostream& out, std::ostream& err);

/// --format-reference: docs/content-format.md, from the descriptions of every registered type.
int writeFormatReference(std::ostream& out);

/// --strip-defaults DIR: takes every key that restates its default out of the scene and
/// template files of the content folder DIR, keeping the rest of each file as written.
int stripDefaults(const CommandLine& command, std::ostream& out, std::ostream& err);

}  // namespace hop
