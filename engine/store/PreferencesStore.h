#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Preferences.h"

namespace hop {

/// A store's values by key, sorted.
using PreferenceValues = std::map<std::string, int32_t, std::less<>>;

/// Reads the text of a store file into `values`. Returns why the text is not a store (and
/// leaves `values` alone), or an empty text when it is one.
///
/// A store is what preferencesText writes, read strictly, since anything else in the file was
/// not put there by the game: one JSON object, each key once, each value a whole number within
/// 32 bits written in digits with an optional minus sign. So `1.0`, `1e3` and `-0` are refused
/// although they equal whole numbers, as are `1e400`, `2147483648`, texts, true and false,
/// null, lists and nested objects, and text after the object. Spaces, line breaks, key order
/// and a UTF-8 byte order mark are free.
std::string readPreferences(std::string_view text, PreferenceValues& values);

/// The text of a store holding `values`: an indented JSON object, keys sorted, one line each.
std::string preferencesText(const PreferenceValues& values);

/// Preferences kept in one small JSON file, e.g. {"MusicOn": 1, "TopScore": 12}, keys sorted.
///
/// Every setInt replaces the whole file atomically: the new contents go to a temporary file
/// in the same folder, which is flushed to disk and then renamed over the store, after which
/// the folder itself is flushed. Killing the process at any moment therefore leaves either the
/// previous store or the new one, never an empty or half-written file.
///
/// A store that exists but cannot be read, or whose text readPreferences refuses, is renamed aside to "<file>.bad" (or "<file>.bad.1", ".bad.2", ... when
/// that name is taken), reported with one log line, and the game starts from defaults.
///
/// When the file cannot be written (read-only folder, full disk) the value is still kept in
/// memory and the failure is logged once; the next successful write saves everything.
///
/// Not thread-safe, and meant for one process per store file at a time.
class PreferencesStore final : public Preferences {
public:
    using LogSink = std::function<void(const std::string&)>;

    /// Opens (or starts) the store kept in `file`. A missing file is an empty store.
    PreferencesStore(std::filesystem::path file, LogSink log);

    int32_t getInt(std::string_view key) const override;
    void setInt(std::string_view key, int32_t value) override;
    bool hasKey(std::string_view key) const override;
    std::vector<std::pair<std::string, int32_t>> entries() const override;

    /// Called after every write with key and value (the engine traces it).
    void setWriteObserver(std::function<void(std::string_view, int32_t)> observer);
    const std::filesystem::path& file() const;

private:
    void load();
    /// Writes the whole map to the store file; returns an error text, empty on success.
    std::string save() const;
    void logLine(const std::string& line) const;

    std::filesystem::path file_;
    LogSink log_;
    std::function<void(std::string_view, int32_t)> observer_;
    PreferenceValues values_;
    /// False when a broken store could not be moved aside: writing would destroy it.
    bool writable_ = true;
    /// Set after a failed write has been logged, cleared by the next successful one.
    bool writeFailureLogged_ = false;
};

/// A store that lives in memory only (tests, and runs with no writable data folder).
class MemoryPreferences final : public Preferences {
public:
    int32_t getInt(std::string_view key) const override;
    void setInt(std::string_view key, int32_t value) override;
    bool hasKey(std::string_view key) const override;
    std::vector<std::pair<std::string, int32_t>> entries() const override;

private:
    PreferenceValues values_;
};

}  // namespace hop
