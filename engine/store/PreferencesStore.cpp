#include "engine/store/PreferencesStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

namespace hop {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

std::string errnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

fs::path folderOf(const fs::path& file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

/// Temporary files are "<store name>.tmp-XXXXXX" next to the store.
std::string tempPrefix(const fs::path& file) { return file.filename().string() + ".tmp-"; }

/// Reads the whole file; returns an error text, empty on success.
std::string readWholeFile(const fs::path& file, std::string& out) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errnoText(errno);
    out.clear();
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            ::close(fd);
            return errnoText(error);
        }
        if (got == 0) break;
        out.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return {};
}

std::string writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t put = ::write(fd, text.data(), text.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            return errnoText(errno);
        }
        text.remove_prefix(static_cast<size_t>(put));
    }
    return {};
}

/// Parses a store's text into `out`; returns why it is unusable, empty when it is fine.
std::string parseStore(const std::string& text, std::map<std::string, int32_t, std::less<>>& out) {
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // Drop the library's "[json.exception.parse_error.101] " tag, keep the position.
        std::string message = e.what();
        if (auto end = message.find("] "); message.rfind('[', 0) == 0 && end != std::string::npos)
            message.erase(0, end + 2);
        return "not valid JSON: " + message;
    }
    if (!document.is_object()) return "the top level is not a JSON object";

    std::map<std::string, int32_t, std::less<>> values;
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    for (const auto& [key, value] : document.items()) {
        if (value.is_number_unsigned()) {
            if (value.get<uint64_t>() > static_cast<uint64_t>(kMax))
                return "the value of '" + key + "' does not fit in 32 bits";
        } else if (value.is_number_integer()) {
            int64_t number = value.get<int64_t>();
            if (number < kMin || number > kMax)
                return "the value of '" + key + "' does not fit in 32 bits";
        } else {
            return "the value of '" + key + "' is not a whole number";
        }
        values.emplace(key, static_cast<int32_t>(value.get<int64_t>()));
    }
    out = std::move(values);
    return {};
}

/// "<file>.bad", or "<file>.bad.N" with the first N not yet taken, so that an earlier broken
/// store kept aside is never replaced.
fs::path setAsideName(const fs::path& file) {
    fs::path candidate = file;
    candidate += ".bad";
    for (int n = 1;; ++n) {
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
        candidate = file;
        candidate += ".bad." + std::to_string(n);
    }
}

}  // namespace

PreferencesStore::PreferencesStore(fs::path file, LogSink log)
    : file_(std::move(file)), log_(std::move(log)) {
    load();
}

void PreferencesStore::load() {
    // A process killed between writing a temporary file and renaming it leaves the temporary
    // behind; it holds nothing the store lacks.
    std::error_code ec;
    const std::string prefix = tempPrefix(file_);
    for (fs::directory_iterator it(folderOf(file_), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().rfind(prefix, 0) == 0) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }

    fs::file_status status = fs::status(file_, ec);
    if (status.type() == fs::file_type::not_found || ec == std::errc::not_a_directory) {
        return;  // no store yet (perhaps not even its folder): an empty store
    }
    if (ec) {
        // The store may be there but cannot be looked at; writing now could replace it.
        writable_ = false;
        logLine("preferences: cannot look up " + file_.string() + " (" + ec.message() +
                "); starting from defaults, changes will not be saved");
        return;
    }

    std::string text;
    std::string problem = readWholeFile(file_, text);
    if (problem.empty()) problem = parseStore(text, values_);
    if (problem.empty()) return;

    values_.clear();
    fs::path aside = setAsideName(file_);
    fs::rename(file_, aside, ec);
    if (!ec) {
        logLine("preferences: could not read " + file_.string() + " (" + problem + "); kept it as " +
                aside.string() + " and starting from defaults");
    } else {
        writable_ = false;
        logLine("preferences: could not read " + file_.string() + " (" + problem +
                ") nor move it aside (" + ec.message() +
                "); starting from defaults, changes will not be saved");
    }
}

std::string PreferencesStore::save() const {
    const fs::path folder = folderOf(file_);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return "cannot create folder " + folder.string() + ": " + ec.message();

    Json document = Json::object();
    for (const auto& [key, value] : values_) document[key] = value;
    // Keys that are not valid UTF-8 cannot be written as JSON text; their bad bytes are
    // saved as U+FFFD.
    const std::string text = document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";

    std::string tempName = (folder / (tempPrefix(file_) + "XXXXXX")).string();
    int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0) return "cannot create a temporary file in " + folder.string() + ": " + errnoText(errno);

    std::string problem = writeAll(fd, text);
    if (problem.empty() && ::fsync(fd) != 0) problem = errnoText(errno);
    if (::close(fd) != 0 && problem.empty()) problem = errnoText(errno);
    if (problem.empty() && ::rename(tempName.c_str(), file_.c_str()) != 0) problem = errnoText(errno);
    if (!problem.empty()) {
        ::unlink(tempName.c_str());
        return problem;
    }

    // Make the rename itself durable. The new store is already in place, so a folder that
    // cannot be flushed (some file systems refuse) is not reported.
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return {};
}

void PreferencesStore::logLine(const std::string& line) const {
    if (log_) log_(line);
}

int32_t PreferencesStore::getInt(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void PreferencesStore::setInt(std::string_view key, int32_t value) {
    if (auto it = values_.find(key); it != values_.end())
        it->second = value;
    else
        values_.emplace(std::string(key), value);

    if (writable_) {
        std::string problem = save();
        if (problem.empty()) {
            writeFailureLogged_ = false;
        } else if (!writeFailureLogged_) {
            writeFailureLogged_ = true;
            logLine("preferences: could not save " + file_.string() + " (" + problem +
                    "); keeping changes in memory");
        }
    }
    if (observer_) observer_(key, value);
}

bool PreferencesStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::vector<std::pair<std::string, int32_t>> PreferencesStore::entries() const {
    return {values_.begin(), values_.end()};
}

void PreferencesStore::setWriteObserver(std::function<void(std::string_view, int32_t)> observer) {
    observer_ = std::move(observer);
}

const fs::path& PreferencesStore::file() const { return file_; }

int32_t MemoryPreferences::getInt(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void MemoryPreferences::setInt(std::string_view key, int32_t value) {
    if (auto it = values_.find(key); it != values_.end())
        it->second = value;
    else
        values_.emplace(std::string(key), value);
}

bool MemoryPreferences::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::vector<std::pair<std::string, int32_t>> MemoryPreferences::entries() const {
    return {values_.begin(), values_.end()};
}

}  // namespace hop
