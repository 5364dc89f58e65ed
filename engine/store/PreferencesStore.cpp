#include "engine/store/PreferencesStore.h"

#include "engine/store/SetAside.h"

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

std::string quotedKey(const std::string& key) { return "'" + key + "'"; }

/// Reads a store's text as it is parsed, refusing it at the first thing that the store would
/// never have written: anything but one object of keys and whole numbers.
class StoreReader final : public nlohmann::json_sax<Json> {
public:
    explicit StoreReader(PreferenceValues& values) : values_(values) {}

    /// Why the text is not a store; empty while it still is one.
    const std::string& problem() const { return problem_; }

    bool null() override { return notANumber("null"); }
    bool boolean(bool) override { return notANumber("true or false"); }
    bool string(string_t&) override { return notANumber("a text"); }
    bool binary(binary_t&) override { return notANumber("binary data"); }

    // The lexer reads a number with a minus sign as signed and one without as unsigned, so a
    // signed zero was written "-0".
    bool number_integer(number_integer_t value) override {
        if (!atValue()) return false;
        if (value == 0) return refuse("the value of " + quotedKey(key_) + " is written -0, not 0");
        if (value < std::numeric_limits<int32_t>::min()) return doesNotFit();
        return keep(static_cast<int32_t>(value));
    }
    bool number_unsigned(number_unsigned_t value) override {
        if (!atValue()) return false;
        if (value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return doesNotFit();
        return keep(static_cast<int32_t>(value));
    }
    // Whole numbers too long for 64 bits arrive here as well, written without a point or an
    // exponent.
    bool number_float(number_float_t, const string_t& written) override {
        if (!atValue()) return false;
        if (written.find_first_of(".eE") == string_t::npos) return doesNotFit();
        return refuse("the value of " + quotedKey(key_) + " is written " + written +
                      ", not as a whole number without a point or an exponent");
    }

    bool start_object(std::size_t) override {
        if (depth_ == 0) return ++depth_, true;
        return notANumber("an object");
    }
    bool key(string_t& key) override {
        if (values_.count(key)) return refuse("the key " + quotedKey(key) + " appears twice");
        key_ = key;
        return true;
    }
    bool end_object() override { return --depth_, true; }
    bool start_array(std::size_t) override { return notANumber("a list"); }
    bool end_array() override { return true; }

    bool parse_error(std::size_t, const std::string& token, const Json::exception& e) override {
        // A number beyond even a double's range ("1e400") stops the parser itself.
        if (e.id == 406) return doesNotFit(token);
        // Drop the library's "[json.exception.parse_error.101] " tag, keep the position.
        std::string message = e.what();
        if (auto end = message.find("] "); message.rfind('[', 0) == 0 && end != std::string::npos)
            message.erase(0, end + 2);
        return refuse("not valid JSON: " + message);
    }

private:
    /// False, with the reason, when a value turns up outside the top-level object.
    bool atValue() { return depth_ == 1 || refuse("the top level is not a JSON object"); }
    bool notANumber(const std::string& found) {
        return atValue() && refuse("the value of " + quotedKey(key_) + " is " + found + ", not a whole number");
    }
    bool doesNotFit(const std::string& written = {}) {
        return atValue() && refuse("the value of " + quotedKey(key_) + (written.empty() ? "" : " (" + written + ")") +
                      " does not fit in 32 bits");
    }
    bool keep(int32_t value) {
        values_.emplace(key_, value);
        return true;
    }
    bool refuse(std::string why) {
        if (problem_.empty()) problem_ = std::move(why);
        return false;
    }

    PreferenceValues& values_;
    std::string key_;
    int depth_ = 0;
    std::string problem_;
};

}  // namespace

std::string readPreferences(std::string_view text, PreferenceValues& out) {
    PreferenceValues values;
    StoreReader reader(values);
    const bool read = Json::sax_parse(text, &reader, Json::input_format_t::json, true);
    if (!read || !reader.problem().empty())
        return reader.problem().empty() ? "not valid JSON" : reader.problem();
    out = std::move(values);
    return {};
}

std::string preferencesText(const PreferenceValues& values) {
    Json document = Json::object();
    for (const auto& [key, value] : values) document[key] = value;
    // Keys that are not valid UTF-8 cannot be written as JSON text; their bad bytes are
    // saved as U+FFFD.
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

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
    if (problem.empty()) problem = readPreferences(text, values_);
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

    const std::string text = preferencesText(values_);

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
