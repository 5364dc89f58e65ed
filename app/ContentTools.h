#pragma once
// The content tools of the command line: checking the content, printing the format reference
// and taking restated defaults out of content files.

#include "app/CommandLine.h"
#include "platform/Describe.h"

#include <ostream>
#include <vector>

namespace hop {

class Registry;

/// --check-content [DIR]: every broken file on `err` (exit status 2), then every key that
/// restates its default, as a warning (exit status stays 0).
int checkContent(const CommandLine& command, std::ostream& out, std::ostream& err);

/// --format-reference: docs/content-format.md, from the descriptions of every registered type.
int writeFormatReference(std::ostream& out);
/// The descriptions as the reference shows them: `--describe`'s, with the value each piece of
/// shared state starts the application with (which puts the shared state back to it).
std::vector<Json> referenceEntries(const Registry& registry);
/// The reference page of these descriptions. Each is shown in full, whatever fields it has:
/// scalars as facts, lists of records as tables, lists of names inline.
void writeFormatReference(const std::vector<Json>& entries, std::ostream& out);

/// --strip-defaults DIR: takes every key that restates its default out of the scene and
/// template files of the content folder DIR, keeping the rest of each file as written.
int stripDefaults(const CommandLine& command, std::ostream& out, std::ostream& err);

}  // namespace hop
