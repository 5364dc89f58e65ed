#pragma once
// Where a damaged store file is kept aside, so that it can be looked at (or mended) later and
// a fresh store can take its place.

#include <filesystem>
#include <string>
#include <system_error>

namespace hop {

/// "<file>.bad", or "<file>.bad.N" with the first N not yet taken, so that an earlier broken
/// file kept aside is never replaced.
inline std::filesystem::path setAsideName(const std::filesystem::path& file) {
    std::filesystem::path candidate = file;
    candidate += ".bad";
    for (int n = 1;; ++n) {
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) return candidate;
        candidate = file;
        candidate += ".bad." + std::to_string(n);
    }
}

}  // namespace hop
